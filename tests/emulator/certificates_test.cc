#include "certificates.h"

#include <ctime>
#include <memory>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "scratch_directory.h"

using namespace emulator;

namespace {

constexpr std::int64_t day = 24 * 60 * 60;

struct deleter {
    void operator()(X509 *cert) const { X509_free(cert); }
    void operator()(BIO *file) const { BIO_free_all(file); }
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
    void operator()(X509_STORE_CTX *check) const { X509_STORE_CTX_free(check); }
};
template <class Type> using owned = std::unique_ptr<Type, deleter>;

class Certificates : public testing::Test {
protected:
    void ensure(std::int64_t at) { ensure_certificates(data, at); }

    std::string text(const std::filesystem::path &file) { return read_file(file, 65536); }

    static owned<X509> load(const std::filesystem::path &file)
    {
        const owned<BIO> in(BIO_new_file(file.c_str(), "r"));
        return owned<X509>(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr));
    }

    /** What a careful client finds: X509_V_OK or what is wrong. */
    int verify(std::int64_t at, const std::string &host, const std::string &address)
    {
        return verify(load(data.server_certificate()), at, host, address);
    }

    int verify(const owned<X509> &server, std::int64_t at, const std::string &host,
               const std::string &address)
    {
        const owned<X509> root = load(data.root_certificate());
        const owned<X509_STORE> store(X509_STORE_new());
        X509_STORE_add_cert(store.get(), root.get());
        const owned<X509_STORE_CTX> check(X509_STORE_CTX_new());
        X509_STORE_CTX_init(check.get(), store.get(), server.get(), nullptr);
        X509_VERIFY_PARAM *wanted = X509_STORE_CTX_get0_param(check.get());
        X509_VERIFY_PARAM_set_purpose(wanted, X509_PURPOSE_SSL_SERVER);
        X509_VERIFY_PARAM_set_time(wanted, at);
        X509_VERIFY_PARAM_set_flags(wanted, X509_V_FLAG_X509_STRICT);
        if (!host.empty())
            X509_VERIFY_PARAM_set1_host(wanted, host.c_str(), host.size());
        if (!address.empty())
            X509_VERIFY_PARAM_set1_ip_asc(wanted, address.c_str());
        X509_verify_cert(check.get());
        return X509_STORE_CTX_get_error(check.get());
    }

    /** What a careful client finds of a certificate that is there to be refused. */
    int verify_variant(certificate_variant which, const std::string &host,
                       const std::string &address)
    {
        const std::string made = make_variant(data, which, now).certificate;
        const owned<BIO> in(BIO_new_mem_buf(made.data(), static_cast<int>(made.size())));
        return verify(owned<X509>(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)), now,
                      host, address);
    }

    scratch_directory scratch;
    data_directory data{scratch.path() / "data"};
    const std::int64_t now = std::time(nullptr);
};

mode_t mode_of(const std::filesystem::path &file)
{
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status.st_mode & 0777;
}

} // namespace

TEST_F(Certificates, HoldForEveryNameOfThisMachine)
{
    ensure(now);

    EXPECT_EQ(verify(now, "localhost", ""), X509_V_OK);
    EXPECT_EQ(verify(now, "", "127.0.0.1"), X509_V_OK);
    EXPECT_EQ(verify(now, "", "::1"), X509_V_OK);
}

TEST_F(Certificates, HoldForNoOtherName)
{
    ensure(now);

    EXPECT_EQ(verify(now, "www.quillmere.example", ""), X509_V_ERR_HOSTNAME_MISMATCH);
    EXPECT_EQ(verify(now, "", "127.0.0.2"), X509_V_ERR_IP_ADDRESS_MISMATCH);
}

TEST_F(Certificates, ExpireInTime)
{
    ensure(now);

    EXPECT_EQ(verify(now + 396 * day, "localhost", ""), X509_V_OK);
    EXPECT_EQ(verify(now + 398 * day, "localhost", ""), X509_V_ERR_CERT_HAS_EXPIRED);
    EXPECT_EQ(verify(now - 2 * day, "localhost", ""), X509_V_ERR_CERT_NOT_YET_VALID);
}

TEST_F(Certificates, ComeFromARootThatVouchesForThisMachineAlone)
{
    ensure(now);

    const owned<X509> root = load(data.root_certificate());
    EXPECT_GE(X509_get_ext_by_NID(root.get(), NID_name_constraints, -1), 0);
    EXPECT_EQ(X509_get_pathlen(root.get()), 0);
}

TEST_F(Certificates, HideTheirKeys)
{
    ensure(now);

    EXPECT_EQ(mode_of(data.root_key()), 0600u);
    EXPECT_EQ(mode_of(data.server_key()), 0600u);
    EXPECT_EQ(mode_of(data.root_certificate()), 0644u);
    EXPECT_EQ(mode_of(data.path()), 0700u);
}

TEST_F(Certificates, StayWhileTheyAreSound)
{
    ensure(now);
    const std::string root = text(data.root_certificate());
    const std::string server = text(data.server_certificate());

    ensure(now + 366 * day);

    EXPECT_EQ(text(data.root_certificate()), root);
    EXPECT_EQ(text(data.server_certificate()), server);
}

TEST_F(Certificates, AreRenewedBeforeTheyExpireWhileTheRootStays)
{
    ensure(now);
    const std::string root = text(data.root_certificate());

    ensure(now + 368 * day);

    EXPECT_EQ(text(data.root_certificate()), root);
    EXPECT_EQ(verify(now + 700 * day, "localhost", ""), X509_V_OK);
}

TEST_F(Certificates, GetANewRootBeforeTheOldOneExpires)
{
    ensure(now);
    const std::string root = text(data.root_certificate());

    ensure(now + 3621 * day);

    EXPECT_NE(text(data.root_certificate()), root);
    EXPECT_EQ(verify(now + 3700 * day, "localhost", ""), X509_V_OK);
}

TEST_F(Certificates, AreMadeAnewWhenDamagedOrMissing)
{
    for (const auto &file :
         {data.root_certificate(), data.root_key(), data.server_certificate(), data.server_key()}) {
        ensure(now);
        write_file(file, "-----BEGIN CERTIFICATE-----\nnonsense\n", 0600);
        ensure(now);
        EXPECT_EQ(verify(now, "localhost", ""), X509_V_OK) << file;

        std::filesystem::remove(file);
        ensure(now);
        EXPECT_EQ(verify(now, "localhost", ""), X509_V_OK) << file;
    }
}

TEST_F(Certificates, AreMadeAnewWhenTheKeyIsAnotherOne)
{
    ensure(now);
    const std::string server = text(data.server_certificate());
    const data_directory other(scratch.path() / "other");
    ensure_certificates(other, now);
    write_file(data.server_key(), text(other.server_key()), 0600);

    ensure(now);

    EXPECT_NE(text(data.server_certificate()), server);
}

TEST_F(Certificates, OfTwoFoldersDoNotVouchForEachOther)
{
    ensure(now);
    const data_directory other(scratch.path() / "other");
    ensure_certificates(other, now);
    write_file(data.root_certificate(), text(other.root_certificate()), 0644);

    EXPECT_NE(verify(now, "localhost", ""), X509_V_OK);
}

TEST_F(Certificates, ThatAreToBeRefusedLackOneThingEach)
{
    ensure(now);

    using variant = certificate_variant;
    const int unknown_issuer = X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT;
    EXPECT_EQ(verify_variant(variant::expired, "localhost", ""), X509_V_ERR_CERT_HAS_EXPIRED);
    EXPECT_EQ(verify_variant(variant::expired, "", "127.0.0.1"), X509_V_ERR_CERT_HAS_EXPIRED);
    EXPECT_EQ(verify_variant(variant::wrong_host, "localhost", ""), X509_V_ERR_HOSTNAME_MISMATCH);
    EXPECT_EQ(verify_variant(variant::wrong_host, "", "::1"), X509_V_ERR_IP_ADDRESS_MISMATCH);
    EXPECT_EQ(verify_variant(variant::wrong_host, "other.localhost", ""), X509_V_OK);
    EXPECT_EQ(verify_variant(variant::self_signed, "localhost", ""), unknown_issuer);
}

TEST_F(Certificates, ThatAreToBeRefusedComeWithTheirKeys)
{
    ensure(now);

    const certificate_text made = make_variant(data, certificate_variant::expired, now);

    EXPECT_EQ(made.certificate.rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
    EXPECT_EQ(made.key.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
}
