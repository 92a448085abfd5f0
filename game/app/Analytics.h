// The game's side of the analytics: the one tracker, the stack of screen names that
// screens push as scopes, the rule that reports the top screen, and game events.
#pragma once

#include <functional>
#include <string>

namespace Zentrel
{
class GoogleAnalyticsSession;
}

// Pushes its name on the screen-name stack for its lifetime; scopes nest strictly.
class AnalyticsScreen
{
public:
    AnalyticsScreen();
    explicit AnalyticsScreen(const char* name);
    ~AnalyticsScreen();
    AnalyticsScreen(const AnalyticsScreen&) = delete;
    // Names the screen anew while it stays on the stack (an empty name is allowed).
    void rename(const char* name) { m_name = name ? name : ""; }
    AnalyticsScreen& operator=(const AnalyticsScreen&) = delete;

private:
    std::string m_name;
};

namespace Analytics
{

// What the game hands to the tracker, also given to an observer when one is set.
struct Hit
{
    bool isEvent;
    std::string screenOrCategory;
    std::string action;
    std::string label;
    std::string value;
};
using HitObserver = std::function<void(const Hit&)>;

// Creates the tracker for the application "TavessaMoorn", version "1.03"; none when the
// build has no tracking id.
void init();
// Uses the given tracker (one reference is taken); null drops it.
void setTracker(Zentrel::GoogleAnalyticsSession* tracker);
void setHitObserver(HitObserver observer);

// Once per frame: a screen is reported after ten consecutive frames on top.
void updateScreenView();
// The name on top of the screen-name stack; empty when the stack is empty.
const std::string& getCurrentScreen();
void sendEvent(const char* category, const char* action, const char* label, const char* value);
std::string& formatPlayMinutes(std::string& out);

} // namespace Analytics
