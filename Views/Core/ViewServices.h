#pragma once
// ViewServices.h: everything a view's windows use of the host, handed to
// them when they are made: the view factory passes it to a view's frame,
// the frame to its windows. The plug-in fills it from its host binding when
// the main window exists; tests fill it with their own data module,
// settings, event bus and REST client. A window never fetches a service
// from the plug-in object, so it can be built alone.
//
// Every part may be missing: no data and no settings (each key reads its
// default), no events, no shortcuts, nothing sent.

#include "DataEntryHost.h"
#include "PlanServices.h"
#include "ViewHost.h"

struct ViewServices
{
    // The data object, the settings, the resource texts and the log.
    qmt_plan::PlanServices plan;
    // The event bus, the shortcut table, the main window, the dialog bar.
    ViewHost host;
    // What the data input reads and where its results go.
    DataEntryHost dataEntry;
};
