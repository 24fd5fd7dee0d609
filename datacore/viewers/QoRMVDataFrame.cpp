/*
 * Registers the frame for run-time creation, as document templates need.
 */
#include "datacore/viewers/QoRMVDataFrame.h"

IMPLEMENT_DYNCREATE(CQoRMVDataFrame, SECWorksheetWnd)
