#include "datacore/automation/QoCOMObject.h"

#include "platform/ole/OleException.h"

CDispatch CQoCOMObject::GetDispatch() const {
    if (!m_dispatch.m_lpDispatch)
        AfxThrowOleDispatchException(2, "QO_COM:Null Dispatch", 0);
    return m_dispatch;
}
