/*
 * Checks the text builders for analytics hits: the shared prefix, which carries the client id as
 * eight lower-case hex digits; the screen-view and event bodies appended to it; and the HTTP
 * request wrapped around a body.
 */
#include "engine/net/AnalyticsHits.h"

#include <gtest/gtest.h>

TEST(AnalyticsHits, BodiesFollowTheMeasurementProtocolFields)
{
    const std::string prefix = Zentrel::buildHitPrefix("UA-1-2", 0xABCu, "Tavessa", "1.03");
    EXPECT_EQ(prefix, "v=1&tid=UA-1-2&cid=00000abc&an=Tavessa&av=1.03&t=");
    // Values go in as they are.
    EXPECT_EQ(Zentrel::buildScreenViewHit(prefix, "Main Menu&x"), prefix + "screenview&cd=Main Menu&x");

    struct Case
    {
        const char* label;
        const char* value;
        const char* tail;
    };
    // An empty label or value leaves its field out; when both are present, the label comes before
    // the value.
    const Case cases[] = {
        {"", "", "event&ec=Game&ea=Start"},
        {"", "5", "event&ec=Game&ea=Start&ev=5"},
        {"Level 1", "", "event&ec=Game&ea=Start&el=Level 1"},
        {"L", "7", "event&ec=Game&ea=Start&el=L&ev=7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zentrel::buildEventHit(prefix, "Game", "Start", c.label, c.value), prefix + c.tail) << c.tail;
}

TEST(AnalyticsHits, RequestCarriesTheBodyLengthAndHost)
{
    // The length counts the seven body bytes of v=1&t=x.
    EXPECT_EQ(Zentrel::buildHitRequest("v=1&t=x", "collect.example"),
              "POST /collect HTTP/1.1\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 7\r\n"
              "Host: collect.example\r\n"
              "\r\n"
              "v=1&t=x");
}
