/*
 * Builds analytics hit texts by plain concatenation: a fixed prefix per session, a hit body
 * appended to it, and an HTTP POST request that wraps the body.
 */
#include "engine/net/AnalyticsHits.h"

#include "engine/Core/Format.h"

namespace Zentrel
{

std::string buildHitPrefix(const std::string& trackingId, uint32_t clientId, const std::string& appName,
                           const std::string& appVersion)
{
    // The client id is always eight lower-case hex digits, so 255 becomes 000000ff; each hit type
    // then completes the trailing t=.
    return format("v=1&tid=%s&cid=%08x&an=%s&av=%s&t=", trackingId.c_str(), clientId, appName.c_str(),
                  appVersion.c_str());
}

std::string buildScreenViewHit(const std::string& prefix, const std::string& screenName)
{
    return prefix + format("screenview&cd=%s", screenName.c_str());
}

std::string buildEventHit(const std::string& prefix, const std::string& category, const std::string& action,
                          const std::string& label, const std::string& value)
{
    std::string body = prefix + format("event&ec=%s&ea=%s", category.c_str(), action.c_str());
    // An empty label or value is left out entirely rather than sent as an empty field.
    if (!label.empty())
        appendFormat(body, "&el=%s", label.c_str());
    if (!value.empty())
        appendFormat(body, "&ev=%s", value.c_str());
    return body;
}

std::string buildHitRequest(const std::string& body, const std::string& host)
{
    std::string request = "POST /collect HTTP/1.1\r\n";
    request += "Content-Type: application/x-www-form-urlencoded\r\n";
    // The length counts the bytes of the body, which ends the request with no trailing line break.
    appendFormat(request, "Content-Length: %u\r\n", static_cast<unsigned>(body.size()));
    request += "Host: " + host + "\r\n";
    request += "\r\n";
    request += body;
    return request;
}

} // namespace Zentrel
