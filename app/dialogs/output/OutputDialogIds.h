// Resource ids of the audio output dialogs (templates and controls), shared by
// app/res/OutputDialogs.rc and the dialogs' code.
#pragma once

#define IDD_OUTPUT_CONFIG 10036
#define IDD_ADVANCED_OUTPUT 10034

// The device list and the way to the advanced dialog.
#define IDC_OUTPUT_DEVICE 20049
#define IDC_OUTPUT_ADVANCED 20051

// The device interface and the output buffer.
#define IDC_OUTPUT_DIRECTSOUND 20023
#define IDC_OUTPUT_WAVE_OUT 20024
#define IDC_OUTPUT_DELAY 20064
#define IDC_OUTPUT_RESTORE_DEFAULTS 212
