/*
 * Defines the runtime class data declared by the three non-template lists.
 */
#include "platform/mfc/List.h"

IMPLEMENT_DYNCREATE(CStringList, CObject)
IMPLEMENT_DYNCREATE(CObList, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
