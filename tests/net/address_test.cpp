#include "net/Address.h"

#include <gtest/gtest.h>

namespace {

using namespace mv;

TEST(Address, PartsOfAnAddress) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"http://host/a/b.jpg", "host/a/b.jpg", "b.jpg"},
      {"https://host:8080", "host:8080", "host:8080"},
      {"host", "host", ""},
      {"host/show.php?id=3", "host/show.php?id=3", "show.php?id=3"},
      {"host/dir/", "host/dir/", ""},
      {"HTTP://host/", "HTTP://host/", ""},
      {"ftp://host/x", "ftp://host/x", "x"},
      {"http://http://host/", "http://host/", ""},
      {"", "", ""},
  };
  for (const auto& [address, rest, last] : cases) {
    EXPECT_EQ(withoutScheme(address), rest);
    EXPECT_EQ(lastSegment(address), last) << address;
  }
}

TEST(Address, CredentialsAreWrittenSoThatTheyEndNowhereElse) {
  EXPECT_EQ(withCredentials("host/a", "me", "p@ss:w%20"), "http://me:p%40ss%3Aw%2520@host/a");
  EXPECT_EQ(withCredentials("http://host", "m/e", ""), "http://m%2Fe:@host");
  EXPECT_EQ(withCredentials("https://other:one@host/a@b", "me", "\xC3\xA4 ?#"), "http://me:%C3%A4%20%3F%23@host/a@b");
}

TEST(Address, ShortenedCountsCharacters) {
  const auto repeated = [](int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += "\xC3\xA4";
    return text;
  };
  EXPECT_EQ(shortened(repeated(40)), repeated(40));
  EXPECT_EQ(shortened("a" + repeated(39) + "b"), "a" + repeated(17) + "..." + repeated(17) + "b");
}

}  // namespace
