#pragma once
// Answers every message box with one button and records what it showed; the
// previous hook comes back when the recorder goes.
#include <string>
#include <vector>

#include "platform/mfc/MessageBox.h"

namespace vqtest {

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = IDOK)
    {
        m_previous = vq::setMessageBoxHook([this, answer](const MessageBoxRequest& r) {
            requests.push_back(r);
            texts.push_back(r.text);
            return answer;
        });
    }
    ~MessageBoxRecorder() { vq::setMessageBoxHook(std::move(m_previous)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<MessageBoxRequest> requests;
    std::vector<std::string> texts;

private:
    vq::MessageBoxHook m_previous;
};

} // namespace vqtest
