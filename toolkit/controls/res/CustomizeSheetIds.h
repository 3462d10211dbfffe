// Ids of the Customize sheet's resources: its Toolbars and Commands pages, the New Toolbar dialog
// and their texts, shared by the resource script (res/CustomizeSheet.rc) and the code.
#pragma once

// The sheet.
#define IDS_UV_CUSTOMIZE 4646
#define IDS_UV_CLOSE 4585

// The Toolbars page.
#define IDD_UV_CUST_TOOLBARS 4527
#define IDC_UV_TOOLBAR_LIST 5504
#define IDC_UV_TOOLBAR_LABEL 5507
#define IDC_UV_TOOLBAR_NEW 5517
#define IDC_UV_TOOLBAR_RENAME 5525
#define IDC_UV_TOOLBAR_DELETE 5518
#define IDC_UV_TOOLBAR_RESET 5526
#define IDS_UV_TOOLBAR 4558
#define IDS_UV_DELETE_TOOLBAR 4564

// The Commands page.
#define IDD_UV_CUST_COMMANDS 4528
#define IDC_UV_CATEGORY_LIST 5505
#define IDC_UV_COMMAND_LIST 5506
#define IDC_UV_CATEGORY_LABEL 5508
#define IDC_UV_COMMAND_LABEL 5509
#define IDC_UV_SELECTED_COMMAND 5510
#define IDC_UV_DESCRIPTION 5527
#define IDS_UV_NO_HELP_TOPIC 4566

// The New Toolbar dialog.
#define IDD_UV_TOOLBAR_NAME 4530
#define IDC_UV_TOOLBAR_NAME 5502
#define IDS_UV_NAME_BLANK 4559
#define IDS_UV_NAME_EXISTS 4561
#define IDS_UV_TOOLBAR_LIMIT 4562
#define IDS_UV_CUSTOM_NAME 4563
