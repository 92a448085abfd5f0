/*
 * Keeps the analytics state in file-level globals: an optional tracker holding one reference, an
 * optional hit observer, a stack of pointers to the names of live AnalyticsScreen objects, and the
 * last top screen seen with its run of frames. Every hit goes through deliver, which hands it to
 * the observer first and then, if one is set, to the tracker.
 */
#include "game/app/Analytics.h"

#include "engine/Core/Format.h"
#include "engine/net/GoogleAnalyticsSession.h"
#include "game/app/Global.h"

#include <vector>

#ifndef ZENTREL_ANALYTICS_TRACKING_ID
#define ZENTREL_ANALYTICS_TRACKING_ID ""
#endif

namespace
{

Zentrel::GoogleAnalyticsSession* g_tracker = nullptr;
Analytics::HitObserver g_observer;
std::vector<const std::string*> g_screens;
std::string g_remembered;
uint32_t g_count = 0;

void deliver(const Analytics::Hit& hit)
{
    if (g_observer)
        g_observer(hit);
    if (!g_tracker)
        return;
    if (hit.isEvent)
        g_tracker->sendEvent(hit.screenOrCategory, hit.action, hit.label, hit.value);
    else
        g_tracker->sendScreenView(hit.screenOrCategory);
}

} // namespace

AnalyticsScreen::AnalyticsScreen()
{
    // The stack holds a pointer to the member, so a later rename shows in getCurrentScreen without
    // pushing again.
    g_screens.push_back(&m_name);
}

AnalyticsScreen::AnalyticsScreen(const char* name) : m_name(name ? name : "")
{
    g_screens.push_back(&m_name);
}

AnalyticsScreen::~AnalyticsScreen()
{
    // Pops the top entry rather than this object's own, which matches only while scopes end in
    // reverse order of creation.
    if (!g_screens.empty())
        g_screens.pop_back();
}

namespace Analytics
{

void init()
{
    setTracker(nullptr);
    // A build without a tracking id has nobody to report to: hits reach the observer only.
    const char* trackingId = ZENTREL_ANALYTICS_TRACKING_ID;
    if (trackingId[0] != 0)
        g_tracker = Zentrel::GoogleAnalyticsSession::create(trackingId, "TavessaMoorn", "1.03", 0);
}

void setTracker(Zentrel::GoogleAnalyticsSession* tracker)
{
    // Taking the new reference before dropping the old one keeps the tracker alive when the
    // current tracker is passed again.
    if (tracker)
        tracker->addRef();
    if (g_tracker)
        g_tracker->release();
    g_tracker = tracker;
}

void setHitObserver(HitObserver observer)
{
    g_observer = std::move(observer);
}

const std::string& getCurrentScreen()
{
    static const std::string none;
    return g_screens.empty() ? none : *g_screens.back();
}

void updateScreenView()
{
    const std::string current = getCurrentScreen();
    // A screen is reported once per unbroken run on top: a change sets the count to 1, frames 2 to
    // 9 only count, frame 10 delivers and later frames deliver nothing. An empty name is counted
    // but never sent.
    if (current == g_remembered)
    {
        ++g_count;
        if (g_count == 10 && !current.empty())
            deliver({false, current, {}, {}, {}});
        return;
    }
    g_remembered = current;
    g_count = 1;
}

void sendEvent(const char* category, const char* action, const char* label, const char* value)
{
    deliver({true, category ? category : "", action ? action : "", label ? label : "", value ? value : ""});
}

std::string& formatPlayMinutes(std::string& out)
{
    // Integer division by 3600 frames rounds down, so 7199 frames give "1".
    out = Zentrel::format("%d", static_cast<int>(Global::getPlayFrames() / 3600));
    return out;
}

} // namespace Analytics
