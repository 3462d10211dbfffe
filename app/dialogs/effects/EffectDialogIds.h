// Resource ids of the effects plug-in dialogs (templates and strings in res/EffectDialogs.rc),
// shared by their code, their openers, the tests and the gallery.
#pragma once

#define IDD_ADD_EFFECT_PLUGIN 10042
#define IDD_EFFECT_PROPERTIES 10048

#define IDC_EFFECT_PLUGIN_LIST 20067
#define IDC_EFFECT_PAGE_FRAME 20080
#define IDC_EFFECT_APPLY 111

#define IDS_PLUGIN_LOAD_FAILED 40145  // "Carrowfold was unable to load the specified plug-in"
