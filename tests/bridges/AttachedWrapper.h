#pragma once
// A companion client holding given servers (recording fakes) as its
// application and project, without starting anything.
#include "datacore/automation/Dispatch.h"

namespace vqtest {

template <class Wrapper>
class Attached : public Wrapper {
public:
    void attach(IDispatch* app, IDispatch* project)
    {
        if (app)
            this->m_dispApp = CDispatch(app, FALSE);
        if (project)
            this->m_dispProject = CDispatch(project, FALSE);
    }
    IDispatch* project() const { return this->m_dispProject.m_lpDispatch; }
};

} // namespace vqtest
