// Records message boxes for the duration of a test instead of showing them.
#pragma once

#include <string>
#include <vector>

namespace zentrel_test
{

struct MessageBoxCall
{
    std::string caption;
    std::string text;
    bool operator==(const MessageBoxCall&) const = default;
};

// Installs a sink that writes "caption: text" to stderr; every test binary starts with it.
void installQuietMessageBoxes();

class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<MessageBoxCall> calls() const;

private:
    struct State;
    State* m_state;
};

} // namespace zentrel_test
