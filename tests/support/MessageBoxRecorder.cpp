/*
 * Each recorder points the platform's message-box sink at its own list, guarded by a mutex because
 * boxes may come from any thread. Destroying the recorder installs the quiet stderr sink, not
 * whichever sink was there before.
 */
#include "tests/support/MessageBoxRecorder.h"

#include "platform/System.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace zentrel_test
{

struct MessageBoxRecorder::State
{
    std::mutex lock;
    std::vector<MessageBoxCall> calls;
};

void installQuietMessageBoxes()
{
    platform::setMessageBoxSink([](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        std::fflush(stderr);
    });
}

MessageBoxRecorder::MessageBoxRecorder() : m_state(new State)
{
    // The sink captures the raw State pointer, so the destructor installs another sink before
    // deleting the state.
    State* state = m_state;
    platform::setMessageBoxSink([state](const std::string& caption, const std::string& text) {
        std::lock_guard<std::mutex> lock(state->lock);
        state->calls.push_back({caption, text});
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    installQuietMessageBoxes();
    delete m_state;
}

std::vector<MessageBoxCall> MessageBoxRecorder::calls() const
{
    // Returns a copy taken under the lock, so calls can keep arriving while the caller reads it.
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->calls;
}

} // namespace zentrel_test
