/*
 * Serves as the site through which a plug-in's property page reaches the effect properties dialog,
 * passing the page's status changes on to that dialog.
 */
#include "app/dialogs/effects/EffectPageSite.h"

#include "app/dialogs/effects/EffectPropertiesDlg.h"

HRESULT CEffectPageSite::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IPropertyPageSite))
        return E_NOINTERFACE;
    *object = static_cast<IPropertyPageSite*>(this);
    return S_OK;
}

HRESULT CEffectPageSite::OnStatusChange(DWORD flags)
{
    // Validate comes first: when both flags are set, the page is applied and Apply is not enabled
    // separately.
    if (flags & PROPPAGESTATUS_VALIDATE)
        m_owner.ApplyPage();
    else if (flags & PROPPAGESTATUS_DIRTY)
        m_owner.EnableApply(TRUE);
    return S_OK;
}

// The optional queries answer E_NOTIMPL, and S_FALSE tells the page that the site handled no
// accelerator.
HRESULT CEffectPageSite::GetLocaleID(LCID*)
{
    return E_NOTIMPL;
}

HRESULT CEffectPageSite::GetPageContainer(IUnknown**)
{
    return E_NOTIMPL;
}

HRESULT CEffectPageSite::TranslateAccelerator(MSG*)
{
    return S_FALSE;
}
