// Resource and control ids of the colour selector, the colour popup and the colour dialog, shared
// by the resource script (res/ColourControls.rc) and the code.
#pragma once

// Colour names: the 40-colour table's in grid order, then the 16-colour table's own.
#define IDS_UV_COLOR_FIRST_NAME 4586
#define IDS_UV_COLOR_LAST_NAME 4632
#define IDS_UV_NO_FILL 4633
#define IDS_UV_NO_FILL_TIP 4634
#define IDS_UV_AUTOMATIC 4635
#define IDS_UV_AUTOMATIC_TIP 4636
#define IDS_UV_MORE_COLORS 4637
#define IDS_UV_MORE_COLORS_TIP 4638
#define IDS_UV_STANDARD_COLORS 4639
#define IDS_UV_COLORS_CAPTION 4647
#define IDS_UV_NEW_COLOR 4648
#define IDS_UV_CURRENT_COLOR 4649
#define IDS_UV_HEX 4671

#define IDD_UV_COLOR_STANDARD 4531
#define IDD_UV_COLOR_CUSTOM 4532

#define IDC_UV_HEX_LABEL 101
#define IDC_UV_RED 5531
#define IDC_UV_GREEN 5533
#define IDC_UV_HUE_SPIN 5534
#define IDC_UV_LUM 5535
#define IDC_UV_SAT 5536
#define IDC_UV_HUE 5537
#define IDC_UV_SAT_SPIN 5538
#define IDC_UV_LUM_SPIN 5539
#define IDC_UV_BLUE 5540
#define IDC_UV_RED_SPIN 5541
#define IDC_UV_GREEN_SPIN 5542
#define IDC_UV_BLUE_SPIN 5543
#define IDC_UV_HUE_LABEL 5544
#define IDC_UV_SAT_LABEL 5545
#define IDC_UV_LUM_LABEL 5546
#define IDC_UV_RED_LABEL 5547
#define IDC_UV_GREEN_LABEL 5548
#define IDC_UV_BLUE_LABEL 5549
#define IDC_UV_SPECTRUM 5550
#define IDC_UV_LUMINANCE 5551
#define IDC_UV_HONEYCOMB 5552
