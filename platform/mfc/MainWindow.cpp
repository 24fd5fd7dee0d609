/*
 * Holds one shared message sender that callers replace or fetch.
 */
#include "platform/mfc/MainWindow.h"

namespace {
vq::MessageSender& sender()
{
    // Built on first use, whatever the initialization order.
    static vq::MessageSender s;
    return s;
}
} // namespace

vq::MessageSender vq::setMainWindowSender(MessageSender s)
{
    MessageSender previous = std::move(sender());
    sender() = std::move(s);
    return previous;
}

vq::MessageSender vq::mainWindowSender() { return sender(); }
