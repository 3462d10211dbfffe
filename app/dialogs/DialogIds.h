// Resource ids of the catalog, locator and progress dialogs (templates, controls and strings), shared by
// app/res/CatalogDialogs.rc and the dialogs' code.
#pragma once

// Templates.
#define IDD_MISSING_FILE 10008
#define IDD_PROGRESS 10010
#define IDD_ADD_CATEGORY 10013
#define IDD_CATALOG_CLEANUP 10015
#define IDD_DELETE_CATEGORY 10028
#define IDD_CAT_ITEM_PROPERTIES 10043
#define IDD_MUSIC_FILE_NO_ACCESS 10065
#define IDD_CAT_ITEM_DELETE 243

// Missing file.
#define IDC_MISSING_FILE_NAME 20015
#define IDC_MISSING_SECOND_TEXT 20017
#define IDC_MISSING_BROWSE 20013
#define IDC_MISSING_SKIP 20014
#define IDC_MISSING_KEEP_ANSWER 20016

// Progress and files that could not be updated.
#define IDC_PROGRESS_STATUS 20021
#define IDC_PROGRESS_PERCENT 20020
#define IDC_PROGRESS_BAR 20018
#define IDC_NO_ACCESS_LIST 20010
#define IDC_NO_ACCESS_STOP 20089
#define IDC_NO_ACCESS_RETRY 234

// Clean-up, categories, deleting items.
#define IDC_CLEANUP_REMOVE_MISSING 20044
#define IDC_CLEANUP_REMOVE_UNUSED 20045
#define IDC_CATEGORY_NAME 20039
#define IDC_CATEGORY_LIST 20046
#define IDC_DELETE_KEEP_FILE 20100
#define IDC_DELETE_FILE_TOO 20101
#define IDC_DELETE_DONT_ASK 20102

// Item properties.
#define IDC_PROP_FILE 20015
#define IDC_PROP_TITLE 20035
#define IDC_PROP_ARTIST 20036
#define IDC_PROP_ALBUM 20037
#define IDC_PROP_GENRE 20069
#define IDC_PROP_YEAR 20070
#define IDC_PROP_TIME 20033
#define IDC_PROP_BPM 20071
#define IDC_PROP_AUTO_DETECT 20072
#define IDC_PROP_TAP 20073
#define IDC_PROP_DOUBLE 108
#define IDC_PROP_HALVE 109
#define IDC_PROP_PREVIEW 123
#define IDC_PROP_STOP 124
#define IDC_PROP_FAST_FORWARD 125

// Strings.
#define IDS_FIND_FILE_TITLE 40016    // "Find "
#define IDS_MUSIC_FILE_FILTER 40061  // "Music Files|*.mp3;*.wav;*.wma||"
#define IDS_PROGRESS_PERCENT 40025   // "%.1f%% complete"
#define IDS_BPM_FORMAT 40042         // "%.1f"
#define IDS_CLEANUP_TITLE 40084      // "Cleaning up the Catalog"
#define IDS_IMPORT_TITLE 40064       // "Importing Files into the Catalog"
#define IDS_CATEGORY_EMPTY 40190     // a refused category name: empty
#define IDS_CATEGORY_COMMA 40191     // a refused category name: holds a comma
#define IDS_CATEGORY_REFUSED 40192   // a refused category name: any other reason
