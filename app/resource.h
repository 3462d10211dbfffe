// Resource and command ids of the program (shared by the resource script and the code).
#pragma once

#define IDR_MAINFRAME 99

#define IDS_APP_TITLE_WORD 40170  // "Deckwright"
#define IDS_COMCTL_TOO_OLD 40171
#define IDS_APPLICATION_NAME 40158  // "Carrowfold Express 5"
#define IDS_REGISTRY_KEY 40002      // "Carrowfold Technology"
#define IDS_DOC_STRING 40160
#define IDS_ENGINE_LOAD_FAILED 40152
#define IDS_ENGINE_INIT_FAILED 40153
#define IDS_ASK_SAVE_PLAYLIST 40126
#define IDS_SAVE_PLAYLIST_FAILED 40193  // the file and the system's reason
// Said at start when a store of the engine could not be read whole, or the catalog held nothing.
#define IDS_CATALOG_UNREAD 40194
#define IDS_CATEGORIES_UNREAD 40195
#define IDS_DAMAGED_COPY 40196
#define IDS_DAMAGED_NOT_COPIED 40197
#define IDS_CATALOG_UNREAD_UNCOUNTED 40750
#define IDS_CATEGORIES_UNREAD_UNCOUNTED 40751
#define IDS_DAMAGED_LEFT 40752
#define IDS_CATALOG_LOST 40753             // the count of tracks whose analysis is kept, and its noun
#define IDS_CATALOG_LOST_HOW 40781         // how to import them
#define IDS_CATALOG_LOST_IMPORT 40754      // the folder imported last, offered
#define IDS_CATALOG_DAMAGED_HOW 40782      // how to bring back what a damaged catalog lost
#define IDS_CATALOG_DAMAGED_IMPORT 40783   // the folder imported last, offered
#define IDS_CATEGORIES_RESTORED 40784      // the names of the categories made again
#define IDS_CATEGORIES_NOT_RESTORED 40785  // the count of categories lost without members, and its noun
#define IDS_ANALYSIS_REDONE 40792          // what was damaged, the count of songs analysed again, its noun
#define IDS_ANALYSIS_STORE_DAMAGED 40795   // what was damaged: the analysis store
#define IDS_ANALYSIS_PLOTS_DAMAGED 40796   // what was damaged: the count of plot files, and its noun
#define IDS_ANALYSIS_BOTH_DAMAGED 40797    // what was damaged: the store and the count of plot files
// Nouns that follow a count: the one for 1, the other for any other number.
#define IDS_NOUN_ITEM 40786
#define IDS_NOUN_ITEMS 40787
#define IDS_NOUN_CATEGORY 40788
#define IDS_NOUN_CATEGORIES 40789
#define IDS_NOUN_TRACK 40790
#define IDS_NOUN_TRACKS 40791
#define IDS_NOUN_SONG 40793
#define IDS_NOUN_SONGS 40794
#define IDS_NOUN_FILE 40798
#define IDS_NOUN_FILES 40799
#define IDS_OPEN_PLAYLIST_TITLE 40053
#define IDS_APPEND_PLAYLIST_TITLE 40057
#define IDS_PLAYLIST_FILTER 40054
#define IDS_ITEM_BY_ARTIST 40015
#define IDS_UNKNOWN_ARTIST 40006
#define IDS_ANALYSIS_PROGRESS 40005
#define IDS_ANALYSIS_COMPLETE 40155
#define IDS_ANALYSIS_WAITING 40800  // the analysis progress, the count of songs left, and its noun

#define IDS_ANALYSIS_REDONE_UNNAMED 40830  // what was damaged, the count of songs without analysis, its noun
#define IDS_PLOT_DAMAGED_NAMED 40831       // the count of plot files found damaged when read, noun, the songs

#define IDS_SCANNING_FILE 40176
#define IDS_CATALOG_UPDATE_COMPLETE 40177
#define IDS_PLAYING_LOCALLY 40026
#define IDS_WEBCASTING_ON 40027

// Titles of the track lists' columns.
#define IDS_COLUMN_TITLE 40095
#define IDS_COLUMN_ARTIST 40096
#define IDS_COLUMN_BPM 40097
#define IDS_COLUMN_ALBUM 40098
#define IDS_COLUMN_TIME 40099
#define IDS_COLUMN_YEAR 40101
#define IDS_COLUMN_GENRE 40102
#define IDS_COLUMN_FILENAME 40185

#define IDS_MAIN_BAR_TITLE 59503          // "Main"
#define IDS_PLAY_CONTROL_BAR_TITLE 40169  // "Play Control"

#define IDS_DEMO_MIX 115  // "demo.cfp", the sample mix in the program folder
#define IDS_LAST_PLAYLIST_NOT_REOPENED 40531
// Why a file did not open, and what a load left out.
#define IDS_OPEN_NOT_FOUND 40532
#define IDS_OPEN_NOT_A_LIST 40533
#define IDS_OPEN_DAMAGED 40534
#define IDS_OPEN_NOTHING_USABLE 40535
#define IDS_OPEN_MUSIC_UNREADABLE 40536
#define IDS_LOAD_LEFT_OUT 40537
#define IDS_LOAD_LEFT_OUT_MORE 40538
// The question before an empty mix is saved over a document that held tracks.
#define IDS_ASK_SAVE_EMPTY_MIX 40539
// A second start that could not reach the running instance, with and without a file to hand over.
#define IDS_INSTANCE_SILENT 40540
#define IDS_INSTANCE_SILENT_FILE 40541
#define IDS_LOAD_LEFT_OUT_IN_FILE 40597
#define IDS_CATALOG_UPDATE_LEFT_OUT 40598

#define IDD_ABOUTBOX 10000
#define IDD_WELCOME 10007
#define IDC_WELCOME_YES 57601  // the id of the Open Playlist command
#define IDC_WELCOME_NO 20011
#define IDC_WELCOME_DONT_SHOW 20012
#define IDC_WELCOME_PICTURE1 20086
#define IDC_WELCOME_PICTURE2 20087

#define ID_APP_ABOUT 118
#define ID_FILE_APPEND_PLAYLIST 141
#define ID_VIEW_ALT_DISPLAY 204
// The frame's dialog commands.
#define ID_FILE_EXPORT_MIX 134
#define ID_FILE_CREATE_CD 189
#define ID_FILE_IMPORT_CATALOG 169
#define ID_FILE_EXPORT_CATALOG 170
#define ID_IMPORT_DEFAULT_TRACK_SETTINGS 201
#define ID_EFFECTS_SAVE_PRESET 196
#define ID_EFFECTS_PRESETS 198

// The audio output configuration (not while a performance runs).
#define ID_TOOLS_AUDIO_OUTPUT 190

// The main frame's global commands: playback and performance, snapping, effect presets, help.
#define ID_PLAY_FROM_CURSOR 210
#define ID_PLAY_FROM_START 224
#define ID_PLAY_PAUSE 225
#define ID_PLAY_STOP 211
#define ID_PLAY_PAUSE_OR_END_PERFORMANCE 209
#define ID_PLAY_SKIP_NEXT 226
#define ID_PLAY_SKIP_PREVIOUS 227
#define ID_PLAY_SPACEBAR 195
#define ID_PERFORM_START 179
#define ID_PERFORM_STOP 194
#define ID_PERFORM_MIX_NEXT_NOW 175
#define ID_PERFORM_FADE_OUT 177
#define ID_PERFORM_PAUSE_AFTER 176
#define ID_PLAY_LOOP_MIX 132
#define ID_SNAP_TO_BEAT 140
#define ID_SNAP_POSITION_FIRST 143
#define ID_SNAP_POSITION_LAST 149
#define ID_SNAP_DURATION_FIRST 155
#define ID_SNAP_DURATION_LAST 161
#define ID_EFFECTS_NORMALIZE 180
#define ID_EFFECTS_PRESET_LIST 197
#define ID_PRESET_FIRST 1000
#define ID_PRESET_LAST 1199
#define ID_HELP_WEBCAST 131
#define ID_HELP_FILE 128
#define ID_HELP_COMMENTS 129
#define ID_HELP_SUPPORT 130
#define IDS_HELP_FILE 40019
#define IDS_HELP_FILE_MISSING 40497  // the help file could not be opened
#define IDS_COMMENTS_MAIL 40020
#define IDS_SUPPORT_MAIL 40021
#define IDS_NO_EFFECTS 40124

// Pictures (drawn by app/res/pictures/make_pictures.py).
#define IDB_SPLASH 10006
#define IDB_CATALOG_CORNER 10018
#define IDB_TIMELINE_CORNER 10019
#define IDB_PLAYLIST_CORNER 10020
#define IDB_BUTTON_STRIP 10024
#define IDB_VOLUME_TRACK 10025
#define IDB_PLAY_BUTTON 10026
#define IDB_TRACK_BUTTON 10039
#define IDB_FRAME_CORNER 10040
#define IDB_ROW_IMAGES 10050
#define IDB_WELCOME_NEW 10063
#define IDB_WELCOME_DEMO 10064
#define IDB_ABOUT 10090
#define IDB_BADGE 252
// The main window's toolbar images: strips of 20 x 20 images in the bars' image order, and a
// one-bit mask strip (1 where transparent); the performance bars' 27 x 27 label pictures.
#define IDB_TOOLBAR 10054
#define IDB_TOOLBAR_HOT 10055
#define IDB_TOOLBAR_DISABLED 10056
#define IDB_TOOLBAR_MASK 10057
#define IDB_PREVIEWING_LABEL 10058
#define IDB_PERFORMING_LABEL 10059

// The playlist view: its context menu and the texts of its rows and summary strip.
#define IDR_PLAYLIST_MENU 10005
#define IDC_PLAYLIST_LIST 20009
#define IDS_PLAYLIST_BPM_NARROW 40130  // "%.1f   (%.1f%%)": a tempo below 100, aligned with three digits
#define IDS_PLAYLIST_BPM 40045         // "%.1f (%.1f%%)"
#define IDS_STRIP_TIME 40131           // "%.2d:%.2d:%.2d"
#define IDS_STRIP_CURRENT 40132
#define IDS_STRIP_TOTAL 40133
#define IDS_STRIP_REMAIN 40134
// The catalog view (its script: res/CatalogView.rc).
#define IDR_CATALOG_MENU 10004  // the view's context menu
#define IDB_CATALOG_ROWS 10049  // 16 x 16 row images: song, lit, in the mix; video likewise
#define IDB_PREVIEW_BAR 10016   // 11 x 10 preview buttons: preview, stop, seek ahead
#define IDB_PREVIEW_BAR_HOT 10021
#define IDB_PREVIEW_BAR_DISABLED 10022
#define IDB_PREVIEW_BAR_MASK 10023  // one bit, 1 where transparent
#define IDC_CATALOG_LIST 20003
#define IDC_CATEGORY_BOX 103
#define IDC_SEARCH_BOX 104
#define IDS_CATEGORY_BOX_TIP 103       // "Show Catalog Category"
#define IDS_SEARCH_BOX_TIP 104         // "Type a title, artist, etc. to search for."
#define IDS_ENTIRE_CATALOG 40072       // "(Entire Catalog)"
#define IDS_IMPORT_FILES_TITLE 40060   // "Add Music Files to Catalog"
#define IDS_IMPORT_FOLDER_TITLE 40062  // "Add Directory and Subdirectories to Catalog"

// Commands of the catalog view and the frame's catalog commands.
#define ID_CATALOG_IMPORT_FOLDER 112
#define ID_CATALOG_IMPORT_FILES 113
#define ID_CATALOG_PREVIEW_BAR 115
#define ID_CATALOG_ADD_TO_PLAYLIST 117
#define ID_CATALOG_PREVIEW 123
#define ID_CATALOG_PREVIEW_STOP 124
#define ID_CATALOG_PREVIEW_SEEK 125
#define ID_CATEGORY_NEW 150
#define ID_CATEGORY_DELETE 151
#define ID_CATEGORY_MANAGE 152
#define ID_CATALOG_CLEANUP 166
// The catalog clears its selected items' default track settings; the playlist applies them to its
// selected tracks.
#define ID_DEFAULT_TRACK_SETTINGS 167
#define ID_CATALOG_NOTHING 205
#define ID_CATALOG_SEEK_AHEAD 206
// The catalog's item properties; the playlist's track properties.
#define ID_ITEM_PROPERTIES 222
// Category i of the category manager toggles with id ID_CATEGORY_FIRST + i.
#define ID_CATEGORY_FIRST 2000
#define ID_CATEGORY_LAST 3999

// The edit commands the active view takes (the class library's standard ids; its undo and redo are
// in classlib/ui/AfxIds.h).
#define ID_EDIT_CLEAR 0xE120       // 57632
#define ID_EDIT_COPY 0xE122        // 57634
#define ID_EDIT_CUT 0xE123         // 57635
#define ID_EDIT_PASTE 0xE125       // 57637
#define ID_EDIT_SELECT_ALL 0xE12A  // 57642

// Commands of the playlist view.
#define ID_PLAYLIST_SORT_ASCENDING 119
#define ID_PLAYLIST_SORT_DESCENDING 120
#define ID_PLAYLIST_RESTORE_SAVED_SETTINGS 122
#define ID_PLAYLIST_BEAT_MIXING 138
#define ID_PLAYLIST_STANDARD_MIXING 139
#define ID_PLAYLIST_PRIMARY_TRACK 142
#define ID_PLAYLIST_OVERLAY_TRACK 171
#define ID_PLAYLIST_SHUFFLE 174
#define ID_PLAYLIST_INSERT_PAUSE 178
#define ID_PLAYLIST_CUE_TRACK 200
#define ID_PLAYLIST_LOOK_UP_BEAT_MAPS 256
// The frame's playlist and column commands.
#define ID_PLAYLIST_SHUFFLE_ALL 116
#define ID_PLAYLIST_SORT_ALL_ASCENDING 126
#define ID_PLAYLIST_SORT_ALL_DESCENDING 127
#define ID_PLAYLIST_SHOW_PERFORMED 191
#define ID_PLAYLIST_CUE_FIRST_TRACK 199
#define ID_VIEW_SHOW_ALL_COLUMNS 202
#define ID_PLAYLIST_ALIGN_OVERLAYS 233
// Column (id - first) of the catalog's or the playlist's list shown or hidden.
#define ID_CATALOG_COLUMN_FIRST 1200
#define ID_CATALOG_COLUMN_LAST 1299
#define ID_PLAYLIST_COLUMN_FIRST 1300
#define ID_PLAYLIST_COLUMN_LAST 1399

// The timeline's context menus: a track block's and the effects strip's (with the preset list in
// its fourth entry), and the commands only they name.
#define IDR_TIMELINE_TRACK_MENU 10012
#define IDR_TIMELINE_EFFECTS_MENU 10031
#define ID_TIMELINE_ADD_VOLUME_MARKER 133
#define ID_TIMELINE_ADD_TREBLE_MARKER 164
#define ID_TIMELINE_ADD_BASS_MARKER 165
#define ID_TIMELINE_SPLIT_SEGMENT 168
#define ID_TIMELINE_REVERSE 188
#define ID_TIMELINE_ADD_LABEL_MARKER 192
#define ID_EFFECTS_ADD_GLOBAL_PLUGIN 217
// A tempo point's context menu (its commands run in the view) and tooltip.
#define IDR_TEMPO_POINT_MENU 10017
#define ID_TEMPO_EDIT 172
#define ID_TEMPO_AUTOMATIC 173
#define IDS_TEMPO_POINT_ACTION 40041  // "Tempo = %.1f BPM"

// The timeline's marker panes: their context menus, the commands only they name, and their texts.
#define IDR_TIMELINE_LABEL_MENU 10037
#define IDR_TIMELINE_ENVELOPE_MENU 10053
#define IDR_TIMELINE_SPROCKET_MENU 10066
#define ID_TIMELINE_EDIT_MARKER 106
#define ID_TIMELINE_RENAME_LABEL 193
#define IDS_TRACK_VOLUME 40010
#define IDS_VOLUME_MUTED 40028
#define IDS_LEVEL_FORMAT 40042  // "%.1f": the string of IDS_BPM_FORMAT (app/res/CatalogDialogs.rc)
#define IDS_LEVEL_RANGE 40493   // a typed envelope level that is no number
#define IDS_LENGTH_MEASURES_SPAN 40073
#define IDS_LENGTH_MEASURES_COUNT 40074
#define IDS_INTRO_SPROCKET 40075
#define IDS_OUTRO_SPROCKET 40076
#define IDS_INTRO_RANGE 40077
#define IDS_OUTRO_RANGE 40078
#define IDS_TREBLE_VOLUME 40082
#define IDS_BASS_VOLUME 40083
#define IDS_BEAT_FRAME 40156

// Video windows: the montage builder, the full-screen dialog and their commands.
#define ID_VIDEO_FULL_SCREEN 181
#define ID_VIDEO_MONTAGE 182
#define ID_VIDEO_PANE 185
#define ID_VIDEO_EXIT_FULL_SCREEN 236
#define IDR_MONTAGE_CLIP_MENU 246
#define ID_MONTAGE_ADD_CLIPS 247
#define IDR_MONTAGE_MENU 248
#define IDD_VIDEO_FULL_SCREEN 10067
#define IDC_MONTAGE_AREA 20113
#define IDD_VIDEO_MONTAGE 31013
#define IDC_MONTAGE_CLIPS 31014
#define IDC_MONTAGE_ENTRIES 31015

// The timeline view: its commands and the ruler's texts.
#define ID_TIMELINE_ZOOM_IN 229
#define ID_TIMELINE_ZOOM_OUT 230
#define ID_TIMELINE_MODE_CLOCK 237
#define ID_TIMELINE_MODE_MUSICAL 238
#define ID_TIMELINE_FOLLOW_PLAY 239
#define ID_TIMELINE_SHOW_EFFECTS 253
#define ID_TIMELINE_SHOW_VU_METERS 254
#define ID_TIMELINE_LABELS_MEASURES 186
#define ID_TIMELINE_LABELS_CLOCK 187
#define IDS_RULER_HOURS 40065
#define IDS_RULER_ACTION_MINUTES 40089
#define IDS_RULER_MINUTES 40090
#define IDS_RULER_MEASURE_BEAT 40172
#define IDS_RULER_ACTION_MEASURES 40186
#define IDS_RULER_MEASURE 40189
#define IDS_MORE_COMMANDS 40198  // the Customize sheet's category of the commands without a place

// The track header and the VU meters: the header's button commands, tooltips and texts.
#define ID_TRACK_PLAY_FROM_CURSOR 100
#define ID_TRACK_STOP 101
#define ID_TRACK_PLAY_FROM_START 102
#define IDS_TRACK_PLAY_FROM_START 40080
#define IDS_TRACK_PLAY_FROM_CURSOR 40071
#define IDS_TRACK_STOP 40044
#define IDS_TRACK_VOLUME_ACTION 40069
#define IDS_HEADER_START 40047
#define IDS_HEADER_PAUSE 40106
#define IDS_HEADER_END 40048
#define IDS_HEADER_REMAIN 40049
#define IDS_HEADER_TIME 40050
#define IDS_METER_LEFT 40187
#define IDS_METER_RIGHT 40188
#define IDS_METER_LEVEL 40175

// The timeline's segment panes: handle tooltips and the caption's texts.
#define IDS_SEGMENT_CAPTION 40051
#define IDS_SEGMENT_CROP 40052
#define IDS_SEGMENT_LENGTH 40063
#define IDS_SEGMENT_CAPTION_TEMPO 40068
#define IDS_SEGMENT_POSITION 40091
#define IDS_SEGMENT_SPEED 40103

// The Options sheet (its pages' ids are in app/dialogs/options/OptionsIds.h).
#define ID_TOOLS_OPTIONS 136

// The timeline's time range and in-place editor: the range's menu, the handles' tooltip, the
// editor's control id.
#define IDR_SELECTION_RANGE_MENU 10051
#define IDS_SELECTION_ADJUSTMENT 40070
#define IDC_TIMELINE_INPLACE_EDIT 105

// The timeline's own commands beside those of its context menus: the effect clip over the time
// range (203) or over the selected tracks (235), resetting the object markers, the edit cursor a
// snap length back or forward (Left and Right while the timeline has the focus), the previews.
#define ID_TIMELINE_RESET_OBJECT_MARKERS 107
#define ID_PREVIEW_SELECTION 153
#define ID_PREVIEW_SELECTION_LOOPED 154
#define ID_TIMELINE_ADD_EFFECT_CLIP 203
#define ID_TIMELINE_CURSOR_BACK 205
#define ID_TIMELINE_CURSOR_FORWARD 206
#define ID_TIMELINE_ADD_TRACK_EFFECT_CLIP 235
