// Which hosts are asked by https, and what becomes of those that cannot be.

#include <curl/curl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include "TransferClient.h"
#include "base/Text.h"
#include "testkit/TlsFront.h"
#include "transfer/HttpsHosts.h"

namespace {

using namespace mvtest;
using mv::BodyMode;
using mv::InternetTransfer;
using Kind = TlsFront::Kind;

class HttpsTest : public ::testing::Test {
 protected:
  HttpsTest() {
    InternetTransfer::forgetSharedState();
    site.page("/", "x");
  }
  ~HttpsTest() override {
    InternetTransfer::limits() = {};
    InternetTransfer::forgetSharedState();
  }

  void trust(const TlsFront& front) { InternetTransfer::limits().certificates = front.certificateFile(); }
  // "" when the page came, else what was said.
  std::string outcome(const std::string& address) {
    return client.run(address) == mv::kResponseCompleted ? "" : client.transfer.ResponseInfo();
  }

  TestSite site;
  TransferClient client;
};

TEST_F(HttpsTest, AHostMetWithHttpsIsAskedByIt) {
  const TlsFront front(site);
  trust(front);
  EXPECT_EQ(outcome(front.host() + "/"), "");
  EXPECT_EQ(client.transfer.ResponseAddress(), "http://" + front.host() + "/");
  EXPECT_EQ(front.encrypted(), 0);

  mv::rememberHttps("https://" + front.host() + "/some/link");
  EXPECT_EQ(outcome(front.host() + "/"), "");
  EXPECT_EQ(client.transfer.ResponseAddress(), "https://" + front.host() + "/");
  EXPECT_EQ(front.plain(), 1);
}

TEST_F(HttpsTest, AHostThatHasAnsweredByHttpsIsRemembered) {
  const TlsFront front(site);
  trust(front);
  site.setRule([&front](const Request& request) -> std::optional<Resource> {
    if (request.path != "/moved") return std::nullopt;
    return Resource{.status = 301, .headers = {{"Location", "https://" + front.host() + "/"}}};
  });
  EXPECT_EQ(outcome(front.host() + "/moved"), "");
  EXPECT_EQ(front.plain(), 1);
  InternetTransfer another;
  EXPECT_EQ(outcome("http://" + front.host() + "/"), "");
  EXPECT_EQ(front.plain(), 1);
}

// A stray https link does not end an http site's harvest.
TEST_F(HttpsTest, AHostThatCannotBeHadByHttpsIsAskedByHttp) {
  for (const Kind kind : {Kind::NoTls, Kind::Expired, Kind::OtherHost}) {
    const TlsFront front(site, kind);
    trust(front);
    mv::rememberHttps("https://" + front.host());
    EXPECT_EQ(outcome(front.host() + "/"), "");
    const int tries = front.encrypted();
    EXPECT_GE(tries, 1);
    EXPECT_EQ(client.transfer.ResponseAddress(), "http://" + front.host() + "/");
    mv::rememberHttps("https://" + front.host() + "/again");
    EXPECT_EQ(outcome(front.host() + "/"), "");
    EXPECT_EQ(front.encrypted(), tries) << "not tried again in this run";
  }
}

TEST_F(HttpsTest, ARequiredHostIsAskedByHttpsOrNotAtAll) {
  const std::pair<Kind, const char*> cases[] = {{Kind::NoTls, "No encrypted connection could be made ("},
                                                {Kind::Expired, "The server's certificate has expired ("},
                                                {Kind::OtherHost, "The server's certificate is for another host ("}};
  for (const auto& [kind, said] : cases) {
    const TlsFront front(site, kind);
    trust(front);
    mv::rememberHttps(front.host());
    mv::requireHttps(front.host() + "/start");
    client.transfer.setSite(1);
    InternetTransfer::rememberLogin(1, front.host(), "me", "secret");
    EXPECT_TRUE(outcome("http://me:secret@" + front.host() + "/").starts_with(said)) << client.transfer.ResponseInfo();
    EXPECT_EQ(front.plain(), 0);
  }
  const TlsFront front(site);
  mv::requireHttps(front.host());
  InternetTransfer::limits() = {};
  EXPECT_TRUE(outcome(front.host() + "/").starts_with("The server's certificate has an unknown issuer"))
      << client.transfer.ResponseInfo();
  EXPECT_EQ(site.requests().size(), 0U);
}

// Another host's redirect, and the server's own one back to http, would show the world what is asked for.
TEST_F(HttpsTest, ARedirectToARequiredHostGoesByHttps) {
  TestSite foreign;
  const TlsFront front(site);
  trust(front);
  mv::requireHttps(front.host());
  foreign.add("/", {.status = 302, .headers = {{"Location", "http://" + front.host() + "/"}}});
  site.add("/back", {.status = 302, .headers = {{"Location", "http://" + front.host() + "/"}}});
  site.add("/loop", {.status = 302, .headers = {{"Location", "http://" + front.host() + "/loop"}}});
  InternetTransfer::rememberLogin(1, front.host(), "me", "secret");
  client.transfer.setSite(1);

  EXPECT_EQ(outcome("http://you:two@" + foreign.host() + "/"), "");
  EXPECT_EQ(site.requests().back().headers.count("authorization"), 0U) << "what was for the foreign host";
  EXPECT_EQ(outcome(front.host() + "/back"), "");
  EXPECT_EQ(site.requests().back().headers.count("authorization"), 1U);
  EXPECT_NE(outcome(front.host() + "/loop"), "");
  EXPECT_LE(site.requestCount("/loop"), 22);
  EXPECT_EQ(front.plain(), 0);
}

// libcurl goes where the first line of that name leads that has a value, whatever is written around it.
TEST_F(HttpsTest, ALocationCannotBeHidden) {
  TestSite other;
  other.page("/", "x");
  const TlsFront front(site);
  trust(front);
  const std::string own = "https://" + front.host();
  site.add("/", {.status = 302, .headers = {{"Location", own + "/away"}}});  // which keeps the password
  const std::string away = "Location: " + other.url("/");
  for (const std::string& hidden :
       {"y\r\n \r\n" + away, "y\r\n\t\r\n" + away, "y\r\nHTTP/1.1 200 OK: z\r\n" + away,
        "y\r\n" + away + "\r\nHTTP/1.1 200 OK: z", "y\r\nLocation: \v\r\n" + away,
        "y\r\nLocation:\r\n " + own + "/\r\n" + away, "y\r\n" + away + "\rLocation: " + own + "/"}) {
    const std::size_t before = other.requests().size();
    site.add("/away", {.status = 302, .headers = {{"X", hidden}}});
    EXPECT_EQ(outcome("https://me:secret@" + front.host() + "/"), "") << hidden;
    EXPECT_EQ(site.requests().back().headers.count("authorization"), 1U) << hidden;
    ASSERT_EQ(other.requests().size(), before + 1) << hidden;
    EXPECT_EQ(other.requests().back().headers.count("authorization"), 0U) << hidden;
  }

  mv::requireHttps(front.host());
  site.page("/required", "x");
  const std::string required = "Location: http://" + front.host() + "/required";
  for (const std::string& hidden :
       {"y\r\n \r\n" + required, "y\r\nLocation: \v\r\n" + required, "y\r\nLocation:\r\n /\r\n" + required}) {
    other.add("/", {.status = 302, .headers = {{"X", hidden}}});
    EXPECT_EQ(outcome(other.url("/")), "") << hidden;
    EXPECT_EQ(front.plain(), 0) << hidden;
  }
}

TEST_F(HttpsTest, WhatIsRememberedOutlivesTheRun) {
  const QTemporaryDir folder;
  const std::string kept = mv::toUtf8(folder.path()) + "/data";
  mv::keepHttpsHosts(kept);
  mv::rememberHttps("https://met.test:8443/x");
  mv::rememberHttps("HTTPS://Usual.test:443/");
  mv::requireHttps("typed.test");
  mv::rememberHsts("https://strict.test/", "max-age=\"1000\"; includeSubDomains");
  mv::rememberHsts("https://alone.test/", "MAX-AGE=1000");
  mv::rememberHsts("https://gone.test/", "max-age=1000");
  mv::rememberHsts("https://gone.test/", "max-age=0");
  mv::rememberHsts("https://127.0.0.1/", "max-age=1000");
  mv::rememberHsts("https://none.test/", "includeSubDomains");
  mv::giveUpHttps("met.test:8443");
  EXPECT_EQ(mv::httpsUse("met.test:8443"), mv::HttpsUse::No);
  EXPECT_EQ(mv::httpsUse("typed.test"), mv::HttpsUse::Only);

  mv::forgetHttpsHosts();  // the end of the run
  EXPECT_EQ(mv::httpsUse("strict.test"), mv::HttpsUse::No);
  mv::keepHttpsHosts(kept);
  using enum mv::HttpsUse;
  const std::pair<const char*, mv::HttpsUse> cases[] = {
      {"met.test:8443", Tried}, {"met.test", No},       {"usual.test", Tried},      {"usual.test:443", Tried},
      {"typed.test", No},       {"strict.test", Only},  {"strict.test:8080", Only}, {"www.strict.test", Only},
      {"alone.test", Only},     {"www.alone.test", No}, {"gone.test", No},          {"127.0.0.1", No},
      {"none.test", No},        {"notstrict.test", No}};
  for (const auto& [host, use] : cases) EXPECT_EQ(mv::httpsUse(host), use) << host;

  // A pipe in the file's place holds nobody.
  const std::string pipe = mv::toUtf8(folder.path()) + "/pipe";
  ASSERT_TRUE(QDir().mkpath(mv::toQString(pipe)));
  ASSERT_EQ(::mkfifo((pipe + "/https-hosts.txt").c_str(), 0600), 0);
  mv::keepHttpsHosts(pipe);
}

TEST_F(HttpsTest, ADemandOfTheServerIsHeeded) {
  const TlsFront front(site);
  trust(front);
  site.add("/", {.body = "x", .headers = {{"Strict-Transport-Security", "max-age=100"}}});
  EXPECT_EQ(outcome(front.host() + "/"), "");
  EXPECT_EQ(mv::httpsUse(front.host()), mv::HttpsUse::No) << "sent without TLS it means nothing";
  EXPECT_EQ(outcome("https://" + front.host() + "/"), "");
  EXPECT_EQ(mv::httpsUse(front.host()), mv::HttpsUse::Only);
}

// A proxy of the environment is asked for a tunnel, and sees nothing else.
TEST_F(HttpsTest, ThroughAProxyNothingGoesInClear) {
  TestSite proxy;
  proxy.setRule([](const Request&) { return Resource{.status = 502}; });
  ::setenv("https_proxy", proxy.url("").c_str(), 1);
  ::setenv("http_proxy", proxy.url("").c_str(), 1);
  mv::requireHttps("secure.test");
  InternetTransfer::rememberLogin(1, "secure.test", "me", "secret");
  client.transfer.setSite(1);
  EXPECT_NE(outcome("http://me:secret@secure.test/private?key=1"), "");
  ::unsetenv("https_proxy");
  ::unsetenv("http_proxy");
  ASSERT_EQ(proxy.requests().size(), 1U);
  const Request request = proxy.requests().front();
  EXPECT_EQ(request.method + " " + request.path, "CONNECT secure.test:443");
  EXPECT_EQ(request.headers.count("authorization"), 0U);
}

}  // namespace
