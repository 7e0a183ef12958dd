// The examples of sessions, of refusals, and of the way to the service.
#include <gmock/gmock.h>

#include "examples/examples_fixture.h"
#include "support/tunnel.h"

namespace quillmere_test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

// A service that knows one session after another by its name, and refuses to renew.
std::string answer_of_forgetful_service(const request &asked)
{
    if (asked.path() == "/api/user/get_session_token.php")
        return xml_reply("<response><session_token>by-login</session_token>"
                         "<result>Success</result></response>");
    if (asked.path() == "/api/user/renew_session_token.php")
        return xml_reply("<response><message>ended</message><error>105</error>"
                         "<result>Error</result></response>");
    return xml_reply("<response><device_revision>7</device_revision><result>Success</result>"
                     "</response>");
}

} // namespace

TEST_F(Examples, AccountStatus)
{
    const outcome ended = run("account_status",
                              {service.root_path(), service.https_url(), account_email, "42",
                               "quillmere-development-key"},
                              {{"QUILLMERE_PASSWORD", emulated_password}});

    EXPECT_EQ(ended.exit_status, 0) << ended.err;
    EXPECT_EQ(ended.out, "revision 1, idle\n");
}

TEST_F(Examples, LogInAndRenew)
{
    const outcome ended = run("log_in_and_renew");

    EXPECT_EQ(ended.exit_status, 0) << ended.err;
    EXPECT_EQ(ended.out, "revision 1\n");
    EXPECT_EQ(ended.err, "");
}

TEST_F(Examples, LogInRefused)
{
    const outcome ended = run("log_in_and_renew", {}, {{"QUILLMERE_PASSWORD", "wrong"}});

    EXPECT_EQ(ended.exit_status, 1);
    EXPECT_THAT(ended.err, StartsWith("logging in failed: 107 The credentials"));
}

TEST_F(ExamplesOnScriptedService, RenewedSessionIsUsed)
{
    server.answer_with([](const request &asked) {
        return asked.path() == "/api/user/renew_session_token.php"
                   ? xml_reply("<response><session_token>by-renewal</session_token>"
                               "<result>Success</result></response>")
                   : answer_of_forgetful_service(asked);
    });

    const outcome ended = run("log_in_and_renew");

    EXPECT_EQ(ended.out, "revision 7\n") << ended.err;
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests()[1].parameter("session_token"), "by-login");
    EXPECT_EQ(server.requests()[2].parameter("session_token"), "by-renewal");
}

TEST_F(ExamplesOnScriptedService, SessionThatHasEndedIsFollowedByALogin)
{
    server.answer_with(answer_of_forgetful_service);

    const outcome ended = run("log_in_and_renew");

    EXPECT_EQ(ended.out, "revision 7\n");
    EXPECT_EQ(ended.err, "renewing failed: 105 ended\n");
    ASSERT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(server.requests()[2].path(), "/api/user/get_session_token.php");
}

TEST_F(ExamplesOnScriptedService, SessionWhoseRenewalWasNotAnsweredIsGoneOnWith)
{
    const connection_script answer = answering_with(answer_of_forgetful_service);
    std::vector<connection_script> scripts(6, closing()); // as often as the library tries
    scripts.insert(scripts.begin(), answer);
    scripts.push_back(answer);
    server.next(std::move(scripts));

    const outcome ended = run("log_in_and_renew");

    EXPECT_EQ(ended.out, "revision 7\n");
    EXPECT_THAT(ended.err, StartsWith("renewing failed: -2 "));
    EXPECT_EQ(server.requests().back().parameter("session_token"), "by-login");
}

TEST_F(ExamplesOnScriptedService, TokenInADamagedReplyIsNotShown)
{
    server.answer(xml_reply("<response><session_token>secret</session_token>"
                            "<result>Success</result></respo"));

    for (const char *name : {"log_in_and_renew", "walk_tree"}) {
        const outcome ended = run(name);

        EXPECT_EQ(ended.exit_status, 1) << name;
        EXPECT_THAT(ended.err, AllOf(HasSubstr("logging in failed: -9"), Not(HasSubstr("secret"))));
    }
}

TEST_F(Examples, ErrorHook)
{
    const std::string key = put("/a.txt", "bytes");

    const outcome ended = run("error_hook", {key, "unknown", key, "unknown2"});

    const std::string refused =
        "refused: " + service.https_url() + "/api/file/get_info.php: 113 Unknown file\n";
    EXPECT_EQ(ended.exit_status, 0);
    EXPECT_EQ(ended.out, "5 a.txt\n5 a.txt\n2 refused\n");
    EXPECT_EQ(ended.err, refused + refused);
}

TEST_F(ExamplesOnScriptedService, ErrorHookIsNotToldOfSilence)
{
    server.next({answering_with(answer_of_forgetful_service), closing()});

    const outcome ended = run("error_hook", {"key"});

    EXPECT_EQ(ended.exit_status, 1);
    EXPECT_EQ(ended.out, "0 refused\n");
    EXPECT_THAT(ended.err, StartsWith("reading a file's record failed: -2 "));
}

class ProxyExample : public Examples {
protected:
    ProxyExample()
    {
        const std::string &url = service.https_url();
        proxy.script(
            tunnelling_to(static_cast<uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)))));
    }

    outcome run_through_proxy(const variables &changes = {}) const
    {
        return run("through_proxy", {"127.0.0.1", std::to_string(proxy.port())}, changes);
    }

    scripted_server proxy;
};

TEST_F(ProxyExample, GoesThroughIt)
{
    const outcome ended = run_through_proxy(
        {{"QUILLMERE_PROXY_USER", "user"}, {"QUILLMERE_PROXY_PASSWORD", "pass:word"}});

    EXPECT_EQ(ended.exit_status, 0) << ended.err;
    EXPECT_EQ(ended.out, "0 of 10737418240 bytes used\n");
    ASSERT_EQ(proxy.requests().size(), 2u);
    for (const request &each : proxy.requests()) {
        EXPECT_EQ("https://" + each.target, service.https_url());
        EXPECT_EQ(each.method, "CONNECT");
        EXPECT_EQ(each.header("Proxy-Authorization"), "Basic dXNlcjpwYXNzOndvcmQ=");
    }
}

TEST_F(ProxyExample, TrustsItsOwnRootAlone)
{
    const outcome ended = run_through_proxy({{"QUILLMERE_CA_FILE", test_root_path()}});

    EXPECT_EQ(ended.exit_status, 1);
    EXPECT_THAT(ended.err, StartsWith("logging in failed: -2 "));
    EXPECT_GE(proxy.requests().size(), 1u);
}

class ExampleWithoutEnvironment : public testing::TestWithParam<const char *> {};

TEST_P(ExampleWithoutEnvironment, SaysWhatItNeeds)
{
    const outcome ended =
        run_example(GetParam(), {"1", "2"}, {{"QUILLMERE_SERVICE", std::nullopt}});

    EXPECT_THAT(ended.exit_status, testing::AnyOf(1, 2));
    EXPECT_THAT(ended.err, MatchesRegex("usage: [a-z_]+.*; its source tells of the environment\n"));
    EXPECT_EQ(ended.out, "");
}

INSTANTIATE_TEST_SUITE_P(Each, ExampleWithoutEnvironment,
                         testing::Values("download_file", "error_hook", "follow_changes",
                                         "list_folder", "log_in_and_renew", "many_threads",
                                         "through_proxy", "upload_file", "upload_revision",
                                         "walk_tree"));

} // namespace quillmere_test
