#pragma once
// ViewFactory.h: CViewFactory, the one place where the plug-in makes its
// views' frames. It holds the services the views are handed and one maker
// per view of the view table (ViewRegistration.h); a view that this build
// does not have has no maker, so the factory makes no frame for it and the
// pane does not offer it. A new view adds its maker to the table in
// ViewFactory.cpp and nothing else.

#include "ViewRegistration.h"
#include "ViewServices.h"

class CViewFactory
{
public:
    explicit CViewFactory(ViewServices services);

    // Makes the view's frame as a hidden child of the pane, which owns it
    // from then on, and hands it the services. Null for a view this build
    // does not have, without a pane, or when the frame cannot be made.
    qmt_app_api::WindowHandle CreateViewFrame(int viewIndex, qmt_app_api::WindowHandle pane) const;

    // The factory as the registry calls it; valid while the factory lives.
    ViewFrameFactory AsFrameFactory() const;

private:
    ViewServices m_services;
};
