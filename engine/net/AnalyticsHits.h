// The texts of analytics hits: form-encoded bodies (values inserted as they are,
// without URL encoding) and the HTTP requests that carry them.
#pragma once

#include <cstdint>
#include <string>

namespace Zentrel
{

// "v=1&tid=%s&cid=%08x&an=%s&av=%s&t="
std::string buildHitPrefix(const std::string& trackingId, uint32_t clientId, const std::string& appName,
                           const std::string& appVersion);
// prefix + "screenview&cd=%s"
std::string buildScreenViewHit(const std::string& prefix, const std::string& screenName);
// prefix + "event&ec=%s&ea=%s", then "&el=%s" when the label is not empty and "&ev=%s"
// when the value is not empty.
std::string buildEventHit(const std::string& prefix, const std::string& category, const std::string& action,
                          const std::string& label, const std::string& value);
// The POST of one hit body to /collect on the host.
std::string buildHitRequest(const std::string& body, const std::string& host);
// Sent instead of a hit when the client stops while a connection is open.
inline constexpr const char* kAnalyticsCloseRequest = "HEAD /collect HTTP/1.1\r\nConnection: close\r\n\r\n";

} // namespace Zentrel
