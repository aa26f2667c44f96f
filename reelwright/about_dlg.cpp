/*
 * Constructing the About box also makes sure its template is registered.
 */
#include "reelwright/about_dlg.h"

#include "reelwright/dialog_resources.h"

CAboutDlg::CAboutDlg() : CDialog(static_cast<UINT>(IDD)) { RegisterReelwrightResources(); }
