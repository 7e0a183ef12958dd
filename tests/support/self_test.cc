// Proves the servers and certificates of the tests against libcurl itself.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/socket.h>

#include <array>
#include <memory>
#include <system_error>
#include <thread>

#include "support/certificates.h"
#include "support/resources.h"
#include "support/scripted_server.h"

namespace quillmere_test {
namespace {

struct exchange {
    CURLcode result;
    long status;
    std::string body;
};

extern "C" {
static size_t collect(char *bytes, size_t size, size_t count, void *body)
{
    static_cast<std::string *>(body)->append(bytes, size * count);
    return size * count;
}
}

exchange fetch(const std::string &url, const std::string &post = {}, long seconds = 30)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    exchange done = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, seconds);
    // Longer than any test: a body that must be asked for is asked for, or the exchange fails.
    curl_easy_setopt(curl.get(), CURLOPT_EXPECT_100_TIMEOUT_MS, 120'000L);
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, test_root_path().c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &done.body);
    if (!post.empty()) {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(post.size()));
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, post.data());
    }
    done.result = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &done.status);
    return done;
}

TEST(ScriptedServer, AnswersAPlainClient)
{
    scripted_server server;
    server.answer(xml_reply("<response/>"));

    exchange done = fetch(server.base_url() + "/api/path.php?a=1&b=%2f");

    EXPECT_EQ(done.result, CURLE_OK);
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(done.body, "<response/>");
    ASSERT_EQ(server.requests().size(), 1u);
    request seen = server.requests()[0];
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/api/path.php?a=1&b=%2f");
    EXPECT_EQ(seen.version, "HTTP/1.1");
    EXPECT_EQ(seen.path(), "/api/path.php");
    EXPECT_EQ(seen.parameter("b"), "%2f");
    EXPECT_EQ(seen.parameter("c"), std::nullopt);
    EXPECT_EQ(seen.header("hOST"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(seen.body, "");
    EXPECT_EQ(seen.head.substr(0, 12), "GET /api/pat");
    EXPECT_EQ(server.connections(), 1u);
}

TEST(ScriptedServer, AnswersATlsClientUnderEachLoopbackName)
{
    scripted_server server(tls_with(loopback_certificate()));
    server.answer(http_reply(404, "nothing here", {"X-Kind: test"}));

    for (const char *host : {"127.0.0.1", "localhost"}) {
        exchange done = fetch(server.base_url(host) + "/path");

        EXPECT_EQ(done.result, CURLE_OK) << host;
        EXPECT_EQ(done.status, 404) << host;
        EXPECT_EQ(done.body, "nothing here") << host;
    }
}

TEST(ScriptedServer, ListensOnTheOtherLoopbackAddressToo)
{
    std::unique_ptr<scripted_server> server;
    try {
        server =
            std::make_unique<scripted_server>(on_address("::1", tls_with(loopback_certificate())));
    } catch (const std::system_error &) {
        GTEST_SKIP() << "this machine has no IPv6";
    }
    server->answer(xml_reply("six"));

    EXPECT_EQ(fetch(server->base_url()).body, "six");
}

TEST(ScriptedServer, AsksForALargeBodyAndReadsIt)
{
    scripted_server server(tls_with(loopback_certificate()));
    server.answer_with([](const request &arrived) {
        return http_reply(200, std::to_string(arrived.body.size()));
    });
    std::string body(3'000'000, 'x');

    exchange done = fetch(server.base_url() + "/upload", body);

    EXPECT_EQ(done.body, "3000000");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_TRUE(server.requests()[0].body == body);
}

// What a client gets that says all it has to say before it listens. Empty if it was interrupted.
std::string answer_to_stubborn_client(uint16_t port, std::string_view bytes)
{
    descriptor client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(client.number(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return {};
    while (!bytes.empty()) {
        ssize_t count = ::send(client.number(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count <= 0)
            return {};
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    std::array<char, 1000> answer;
    ssize_t length = ::recv(client.number(), answer.data(), answer.size(), 0);
    return length > 0 ? std::string(answer.data(), static_cast<size_t>(length)) : std::string();
}

TEST(ScriptedServer, DeliversAnAnswerThoughItsScriptReadsTooLittle)
{
    scripted_server server;
    server.script([](connection &client) {
        client.read_some();
        client.send("too large");
    });
    // Much more than the system keeps in between.
    std::string bytes(30'000'000, 'x');

    EXPECT_EQ(answer_to_stubborn_client(server.port(), bytes), "too large");
}

TEST(ScriptedServer, SendsALargeAnswerWhole)
{
    std::string body(50'000'000, 'y');
    for (const server_options &options : {server_options(), tls_with(loopback_certificate())}) {
        scripted_server server(options);
        server.answer(http_reply(200, body));

        EXPECT_TRUE(fetch(server.base_url() + "/large").body == body);
    }
}

TEST(ScriptedServer, FollowsItsScriptsInOrderAndRepeatsTheLast)
{
    scripted_server server;
    server.next({resetting(), closing(), answering(xml_reply("good"))});

    EXPECT_EQ(fetch(server.base_url()).result, CURLE_RECV_ERROR);
    EXPECT_EQ(fetch(server.base_url()).result, CURLE_GOT_NOTHING);
    EXPECT_EQ(fetch(server.base_url()).body, "good");
    EXPECT_EQ(fetch(server.base_url()).body, "good");
    EXPECT_EQ(server.connections(), 4u);
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST(ScriptedServer, ResetsInTheMiddleOfAnAnswer)
{
    for (const server_options &options : {server_options(), tls_with(loopback_certificate())}) {
        scripted_server server(options);
        server.script([](connection &client) {
            client.read_request();
            client.send("HTTP/1.1 200 OK\r\nContent-Le");
            client.reset();
        });

        EXPECT_EQ(fetch(server.base_url()).result, CURLE_RECV_ERROR);
    }
}

TEST(ScriptedServer, CutsAnAnswerOffCleanly)
{
    for (const server_options &options : {server_options(), tls_with(loopback_certificate())}) {
        scripted_server server(options);
        server.script([](connection &client) {
            client.read_request();
            client.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
        });

        exchange done = fetch(server.base_url());

        EXPECT_EQ(done.result, CURLE_PARTIAL_FILE);
        EXPECT_EQ(done.body, "short");
    }
}

TEST(ScriptedServer, SendsInPieces)
{
    scripted_server server(tls_with(loopback_certificate()));
    server.script([](connection &client) {
        client.read_request();
        client.send_in_pieces(xml_reply("<response>piecemeal</response>"), 1);
    });

    EXPECT_EQ(fetch(server.base_url()).body, "<response>piecemeal</response>");
}

TEST(ScriptedServer, DripsUntilTheClientGivesUp)
{
    scripted_server server;
    server.script([](connection &client) {
        client.read_request();
        client.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        client.send_until_closed("z", std::chrono::milliseconds(50));
    });

    exchange done = fetch(server.base_url(), {}, 1);

    EXPECT_EQ(done.result, CURLE_OPERATION_TIMEDOUT);
    EXPECT_NE(done.body, "");
    EXPECT_TRUE(server.wait_until_idle());
}

TEST(ScriptedServer, StallsUntilTheClientGivesUp)
{
    scripted_server server;
    server.script(stalling());

    EXPECT_EQ(fetch(server.base_url(), {}, 1).result, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(server.wait_until_idle());
}

TEST(ScriptedServer, ServesSeveralRequestsOnOneConnection)
{
    scripted_server server;
    server.script([](connection &client) {
        for (int i = 0; i < 2; ++i) {
            std::string target = client.read_request().target;
            client.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n" + target);
        }
    });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    std::string bodies;
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &bodies);

    for (const char *target : {"/1", "/2"}) {
        curl_easy_setopt(curl.get(), CURLOPT_URL, (server.base_url() + target).c_str());
        EXPECT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
    }

    EXPECT_EQ(bodies, "/1/2");
    EXPECT_EQ(server.connections(), 1u);
}

TEST(ScriptedServer, StopsThoughAClientWaits)
{
    auto server = std::make_unique<scripted_server>(tls_with(loopback_certificate()));
    server->script(stalling());
    std::string url = server->base_url() + "/";
    exchange done = {};
    std::thread client([&] { done = fetch(url); });
    bool arrived = server->wait_for_requests(1);

    server.reset();

    client.join();
    EXPECT_TRUE(arrived);
    EXPECT_NE(done.result, CURLE_OK);
    EXPECT_NE(done.result, CURLE_OPERATION_TIMEDOUT);
}

TEST(ScriptedServer, LeavesNoThreadAndNoDescriptorBehind)
{
    fetch(scripted_server().base_url());
    size_t descriptors = open_descriptors();
    size_t threads_before = threads();
    {
        scripted_server server;
        for (int i = 0; i < 20; ++i)
            fetch(server.base_url());
        EXPECT_TRUE(server.wait_until_idle());
        EXPECT_EQ(threads(), threads_before + 1);
    }

    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_EQ(threads(), threads_before);
}

TEST(ScriptedServer, LeavesSignalsAsTheyWere)
{
    sigset_t before;
    sigset_t after;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);

    scripted_server server;

    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    EXPECT_EQ(sigismember(&before, SIGPIPE), sigismember(&after, SIGPIPE));
    struct sigaction pipe = {};
    sigaction(SIGPIPE, nullptr, &pipe);
    EXPECT_EQ(pipe.sa_handler, SIG_DFL);
}

TEST(RefusedPort, RefusesEveryConnection)
{
    refused_port port;

    EXPECT_EQ(fetch(port.base_url()).result, CURLE_COULDNT_CONNECT);
    EXPECT_EQ(fetch(port.base_url("https")).result, CURLE_COULDNT_CONNECT);
}

std::string verification_error(const certificate &leaf)
{
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(),
                                                                  X509_STORE_free);
    X509_STORE_add_cert(store.get(), test_root().root().x509());
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(),
                                                                            X509_STORE_CTX_free);
    X509_STORE_CTX_init(context.get(), store.get(), leaf.x509(), nullptr);
    X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set1_ip_asc(parameters, "127.0.0.1");
    X509_verify_cert(context.get());
    return X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get()));
}

TEST(Certificates, AreWrongForExactlyTheStatedReason)
{
    EXPECT_EQ(verification_error(loopback_certificate()), "ok");
    EXPECT_EQ(verification_error(expired_certificate()), "certificate has expired");
    EXPECT_EQ(verification_error(not_yet_valid_certificate()), "certificate is not yet valid");
    EXPECT_EQ(verification_error(certificate_for_another_host()), "IP address mismatch");
    EXPECT_EQ(verification_error(certificate_of_unknown_root()),
              "unable to get local issuer certificate");
    EXPECT_EQ(verification_error(self_signed_certificate()), "self-signed certificate");
}

TEST(Certificates, ThatAreWrongAreRefusedByClients)
{
    for (const certificate &leaf :
         {expired_certificate(), not_yet_valid_certificate(), certificate_for_another_host(),
          certificate_of_unknown_root(), self_signed_certificate()}) {
        scripted_server server(tls_with(leaf));

        EXPECT_EQ(fetch(server.base_url()).result, CURLE_PEER_FAILED_VERIFICATION);
        EXPECT_EQ(server.requests().size(), 0u);
    }
}

TEST(Certificates, RefusedInTheHandshakeAreCounted)
{
    scripted_server server(tls_with(expired_certificate()));

    fetch(server.base_url());

    EXPECT_TRUE(server.wait_for_handshake_failures(1));
}

TEST(CertificateFolder, HoldsFilesThatGoTogetherAndVanish)
{
    std::string path;
    {
        certificate_folder files(test_root(), loopback_certificate());
        path = files.folder().path();

        EXPECT_EQ(content_of(files.root_path()), test_root().root().certificate_pem());
        std::string leaf = content_of(files.leaf_path());
        std::string key = content_of(files.key_path());
        EXPECT_EQ(leaf.substr(0, 27), "-----BEGIN CERTIFICATE-----");
        EXPECT_EQ(key.substr(0, 27), "-----BEGIN PRIVATE KEY-----");
    }

    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

} // namespace
} // namespace quillmere_test
