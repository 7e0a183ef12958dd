// The proxy: used when it is enabled, and only then.
#include "support/library_fixture.h"
#include "support/tunnel.h"
#include "transport/exchange.h"

namespace quillmere_test {
namespace {

using testing::MatchesRegex;

class Proxy : public library_test {
protected:
    void describe_proxy(const char *user, const char *password)
    {
        set_user_proxy("127.0.0.1", proxy.port(), user, password);
    }

    void enable_proxy(const char *user = nullptr, const char *password = nullptr)
    {
        describe_proxy(user, password);
        proxy_server.enabled = 1;
    }

    scripted_server proxy;
};

TEST_F(Proxy, IsNotUsedUntilItIsEnabled)
{
    describe_proxy("user", "password");
    plain_server.answer(http_reply(200, "direct"));

    EXPECT_EQ(fetch(plain_server.base_url() + path).body, "direct");
    EXPECT_EQ(proxy.connections(), 0u);
    EXPECT_EQ(plain_server.requests().at(0).header("Proxy-Authorization"), std::nullopt);
}

TEST_F(Proxy, IsNotUsedOnceItIsDisabled)
{
    enable_proxy();
    disable_user_proxy();
    plain_server.answer(http_reply(200, "direct"));

    EXPECT_EQ(fetch(plain_server.base_url() + path).body, "direct");
    EXPECT_EQ(proxy.connections(), 0u);
}

TEST_F(Proxy, IsUsedAgainWhenItIsEnabledAgain)
{
    enable_proxy();
    disable_user_proxy();
    proxy_server.enabled = -1; // anything but zero
    proxy.answer(http_reply(200, "by proxy"));

    EXPECT_EQ(fetch(plain_server.base_url() + path).body, "by proxy");
}

TEST_F(Proxy, IsAskedForTheWholeUrl)
{
    enable_proxy();
    proxy.answer(http_reply(200, "by proxy"));

    EXPECT_EQ(fetch("http://service.example/path?query").body, "by proxy");

    request sent = proxy.requests().at(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, "http://service.example/path?query");
    EXPECT_EQ(sent.header("Proxy-Authorization"), std::nullopt);
}

TEST_F(Proxy, IsGivenUserNameAndPassword)
{
    enable_proxy("user", "pass:word");
    proxy.answer(http_reply(200, "by proxy"));

    fetch("http://service.example/path?query");

    EXPECT_EQ(proxy.requests().at(0).header("Proxy-Authorization"), "Basic dXNlcjpwYXNzOndvcmQ=");
    EXPECT_EQ(proxy.requests().at(0).header("Authorization"), std::nullopt);
}

TEST_F(Proxy, IsGivenAUserNameAlone)
{
    enable_proxy("user");
    proxy.answer(http_reply(200, "by proxy"));

    fetch("http://service.example/path?query");

    EXPECT_EQ(proxy.requests().at(0).header("Proxy-Authorization"), "Basic dXNlcjo=");
}

TEST_F(Proxy, IsAskedForATunnelToATlsServer)
{
    enable_proxy("user", "pass:word");
    proxy.answer("HTTP/1.1 502 No Way\r\nContent-Length: 0\r\n\r\n");

    EXPECT_EQ(fetch(server.base_url() + path).code, -1);

    request sent = proxy.requests().at(0);
    EXPECT_EQ(sent.method, "CONNECT");
    EXPECT_EQ(sent.target, "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(sent.header("Proxy-Authorization"), "Basic dXNlcjpwYXNzOndvcmQ=");
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_THAT(log.text(), MatchesRegex(any_failure_line));
}

TEST_F(Proxy, CarriesAnOperationThatItCannotRead)
{
    enable_proxy("user", "pass:word");
    proxy.script(tunnelling_to(server.port()));
    server.answer(xml_reply("<response><result>Success</result></response>"));
    system_status *status = nullptr;
    char *message = nullptr;

    EXPECT_EQ(get_system_status(&status, &message), 0);

    EXPECT_EQ(proxy.requests().at(0).method, "CONNECT");
    EXPECT_EQ(server.requests().at(0).target, "/api/system/get_status.php");
    EXPECT_EQ(server.requests().at(0).header("Proxy-Authorization"), std::nullopt);
    system_status_delete(&status);
}

TEST_F(Proxy, IsAskedOnEveryAttempt)
{
    enable_proxy();
    set_connection_attempts(3);
    proxy.script(closing());

    EXPECT_EQ(fetch("http://service.example/path?query").code, -1);
    EXPECT_EQ(proxy.connections(), 3u);
}

TEST_F(Proxy, IsUsedByTheStatusProbe)
{
    enable_proxy("user", "pass:word");
    proxy.answer(http_reply(200, ""));

    EXPECT_EQ(check_url_response_code("http://service.example/path", 5000), 1);

    EXPECT_EQ(proxy.requests().at(0).target, "http://service.example/path");
    EXPECT_EQ(proxy.requests().at(0).header("Proxy-Authorization"), "Basic dXNlcjpwYXNzOndvcmQ=");
}

TEST_F(Proxy, IsUsedByTheBodyProbe)
{
    enable_proxy();
    proxy.answer(http_reply(200, "expected"));

    EXPECT_EQ(check_url_response("http://service.example/path", "q", "expected", 5000), 1);

    EXPECT_EQ(proxy.requests().at(0).target, "http://service.example/path?q");
}

} // namespace
} // namespace quillmere_test
