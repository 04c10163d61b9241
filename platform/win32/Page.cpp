/*
 * The page adds nothing to TWinControl but its own type.
 */
#include "win32/Page.h"

TPage::TPage(TComponent* owner) : TWinControl(owner) {}
