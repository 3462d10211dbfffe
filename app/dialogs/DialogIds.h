// Resource ids of the catalog, locator and progress dialogs and of the main frame's dialogs (templates,
// controls and strings), shared by app/res/CatalogDialogs.rc, app/res/FrameDialogs.rc and the dialogs' code.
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
#define IDS_TEMPO_RANGE 40490        // a typed tempo that is no number
#define IDS_YEAR_RANGE 40491         // a typed year that is no year

// The main frame's dialogs: export, CD, effect presets (templates and strings in res/FrameDialogs.rc).
#define IDD_EXPORT_MIX 10460
#define IDD_CD_BURN 10461
#define IDD_PRESET_NAME 10462
#define IDD_EFFECT_PRESETS 10463

#define IDC_EXPORT_TYPE 20460
#define IDC_EXPORT_FORMAT 20461
#define IDC_EXPORT_PATH 20462
#define IDC_EXPORT_BROWSE 20463
#define IDC_EXPORT_PER_TRACK 20464
#define IDC_CD_RECORDER 20465
#define IDC_CD_SPEED 20466
#define IDC_CD_BURN_PROOF 20467
#define IDC_CD_STATUS 20468
#define IDC_PRESET_NAME 20469
#define IDC_PRESET_LIST 20470
#define IDC_PRESET_LOAD 20471
#define IDC_PRESET_RENAME 20472
#define IDC_PRESET_DELETE 20473
#define IDC_PRESET_SET_DEFAULT 20474
#define IDC_PRESET_DEFAULT 20475

#define IDS_IMPORT_CATALOG_TITLE 40086     // "Import Catalog"
#define IDS_CATALOG_FILTER 40087           // "Catalog Files (.txt)|*.txt||"
#define IDS_DEFAULT_SETTINGS_TITLE 40128   // "Import Default Track Settings"
#define IDS_DEFAULT_SETTINGS_FILTER 40129  // "Default Track Settings Files (*.dat)|*.dat||"
#define IDS_EXPORT_TITLE 40460             // the export's progress dialog
#define IDS_EXPORT_REFUSED 40461           // the engine would not start the export
#define IDS_EXPORT_FAILED 40462            // the export ended with an error
#define IDS_EXPORT_NO_TARGET 40463         // no target file chosen
#define IDS_EXPORT_NO_TYPES 40464          // no type with a format to write
#define IDS_EXPORT_SAVE_TITLE 40465        // the target's Save As dialog
#define IDS_CD_NO_LIBRARY 40466            // CreateCdBurner refused
#define IDS_CD_FAILED 40467                // the recording failed
#define IDS_CD_DONE 40468                  // the recording succeeded
#define IDS_CD_NO_ROOM 40469               // StartWrite refused
#define IDS_CD_TITLE 40470                 // the recording's progress dialog
#define IDS_CATALOG_EXPORT_TITLE 40471     // the catalog export's Save As dialog
#define IDS_CATALOG_EXPORT_SKIPPED 40472   // items left out of the text list
#define IDS_CATALOG_EXPORT_FAILED 40473    // the text list could not be written
#define IDS_PRESET_NAME_EMPTY 40474
#define IDS_PRESET_NAME_REFUSED 40475
#define IDS_PRESET_SAVE_FAILED 40476
#define IDS_PRESET_RENAME_REFUSED 40477
#define IDS_PRESET_DELETE_REFUSED 40478
#define IDS_PRESET_LOAD_FAILED 40479
#define IDS_PRESET_RENAME_CAPTION 40481
#define IDS_DEFAULT_SETTINGS_FAILED 40482
#define IDS_PRESET_DEFAULT 40483          // "Default preset: %s"
#define IDS_CD_LOOKING 40484              // while the recorders are listed
#define IDS_CATALOG_IMPORT_REFUSED 40485  // StartImportTextList refused
#define IDS_EXPORT_REPLACE 40486          // a typed target that exists
#define IDS_PRESET_DELETE_ASK 40487       // before a preset is deleted
#define IDS_CATALOG_EXPORT_SHOWN 40488    // only the items the catalog view shows were written
#define IDS_EXPORT_CANNOT_WRITE 40489     // the target cannot be written: the system's reason
#define IDS_EXPORT_WRITTEN 40496          // the status bar's word of a finished export
#define IDS_EXPORT_CANCELLED 40498        // the status bar's word of a cancelled export

// Track Properties (template in res/TrackProperties.rc; its tempo text is IDS_BPM_FORMAT).
#define IDD_TRACK_PROPERTIES 10044
#define IDC_TRACK_TITLE 20034
#define IDC_TRACK_ORIGINAL_BPM 20040
#define IDC_TRACK_PLAYBACK_BPM 20042
#define IDC_TRACK_SPEED_SLIDER 20068
#define IDC_TRACK_SPEED_PERCENT 20043
#define IDC_TRACK_ORIGINAL_TEMPO 20074
