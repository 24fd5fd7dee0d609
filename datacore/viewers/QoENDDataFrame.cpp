#include "datacore/viewers/QoENDDataFrame.h"

IMPLEMENT_DYNCREATE(CQoENDDataFrame, SECWorksheetWnd)
