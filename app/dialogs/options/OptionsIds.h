// Resource ids of the Options sheet, its pages and the advanced video dialog (templates, controls
// and strings), shared by app/res/OptionsDialogs.rc and the pages' code.
#pragma once

// Templates.
#define IDD_OPTIONS_PLOT_FILES 10011
#define IDD_OPTIONS_MUSIC_FILES 10002
#define IDD_OPTIONS_CATALOG 244
#define IDD_OPTIONS_PLAY_INFO 245
#define IDD_OPTIONS_VIDEO 31016
#define IDD_OPTIONS_PLAYLIST 31017
#define IDD_OPTIONS_VIDEO_ADVANCED 255

// Plot Files.
#define IDC_PLOT_FOLDER 20026
#define IDC_PLOT_BROWSE 20027
#define IDC_PLOT_UNLIMITED 20028
#define IDC_PLOT_DEFAULTS 20029
#define IDC_PLOT_SIZE 20030

// Music Files.
#define IDC_MUSIC_MODIFY_FILES 20088
#define IDC_MUSIC_ASK 20095
#define IDC_MUSIC_KEEP 20098
#define IDC_MUSIC_DELETE 20099

// Catalog.
#define IDC_WATCH_FOLDERS 20091
#define IDC_WATCH_ADD 20092
#define IDC_WATCH_REMOVE 20096
#define IDC_WATCH_ENABLED 20097
#define IDC_WATCH_BUILD_CATEGORIES 20115

// Play Info.
#define IDC_PLAY_TEMPLATE_BROWSE 20104
#define IDC_PLAY_DESTINATION_BROWSE 20105
#define IDC_PLAY_TEMPLATE 20106
#define IDC_PLAY_DESTINATION 20107
#define IDC_PLAY_LOG_BROWSE 20108
#define IDC_PLAY_LOG_FOLDER 20109
#define IDC_PLAY_LOG_ENABLED 20110
#define IDC_PLAY_PAGE_ENABLED 20111

// Video and its advanced dialog.
#define IDC_VIDEO_MONITOR 20118
#define IDC_VIDEO_ADVANCED 20119
#define IDC_VIDEO_VMR9 20120
#define IDC_VIDEO_VMR7 20121

// Playlist.
#define IDC_PLAYLIST_STANDARD 20123
#define IDC_PLAYLIST_BEAT 20124

// Strings.
#define IDS_OPTIONS_CAPTION 40154          // "Options"
#define IDS_PLOT_BROWSE_TITLE 40032        // "Browse for Profile Cache Directory"
#define IDS_PLOT_SIZE_RANGE 40492          // a typed cache size that is no whole number
#define IDS_PLAY_DESTINATION_TITLE 40179   // "Set Destination File"
#define IDS_PLAY_DESTINATION_FILTER 40139  // "HTML Page (*.htm; *.html)|*.htm;*.html||"
#define IDS_PLAY_TEMPLATE_TITLE 40180      // "Specify Template File"
#define IDS_PLAY_TEMPLATE_FILTER 40181     // "HTML Files (*.htm; *.html)|*.htm;*.html||"
#define IDS_PLAY_LOG_TITLE 40178           // "Browse for Log Directory..."
#define IDS_PLOT_FOLDER_MISSING 40500      // a typed plot file folder that does not exist
