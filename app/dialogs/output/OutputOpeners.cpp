/*
 * Runs the output device dialog modally; its result is dropped.
 */
#include "app/dialogs/output/OutputOpeners.h"

#include "app/dialogs/output/OptionsDlgOutput.h"

void RunAudioOutputConfiguration(IUnknown* engine, CWnd* parent)
{
    COptionsDlgOutput dialog(engine, parent);
    dialog.DoModal();
}
