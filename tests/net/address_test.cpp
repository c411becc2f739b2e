#include "net/Address.h"

#include <gtest/gtest.h>

namespace {

using namespace mv;

TEST(Address, PartsOfAnAddress) {
  struct Case {
    const char* address;
    const char* withoutScheme;
    const char* last;
  };
  const Case cases[] = {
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(withoutScheme(c.address), c.withoutScheme);
    EXPECT_EQ(lastSegment(c.address), c.last);
  }
}

TEST(Address, UserInformationIsMasked) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://user:pass@host/a", "http://***@host/a"},
      {"user:pass@host/a", "***@host/a"},
      {"https://us@er:p@ss@host", "https://***@host"},
      {"HTTP://user:pass@host", "HTTP://***@host"},
      {"http://host/a@b", "http://host/a@b"},
      {"host/?from=http://u:p@other", "host/?from=http://u:p@other"},
      {"http://host?mail=a@b", "http://host?mail=a@b"},
      {"http://host", "http://host"},
      {"", ""},
  };
  for (const auto& [address, shown] : cases) EXPECT_EQ(maskUserInfo(address), shown) << address;
}

TEST(Address, CredentialsStandLiterally) {
  EXPECT_EQ(withCredentials("host/a", "me", "p@ss:w%20"), "http://me:p@ss:w%20@host/a");
  EXPECT_EQ(withCredentials("http://host", "me", ""), "http://me:@host");
}

TEST(Address, ShortenedCountsCharacters) {
  const std::string forty(40, 'x');
  EXPECT_EQ(shortened(forty), forty);
  EXPECT_EQ(shortened(std::string(18, 'a') + std::string(24, 'b') + std::string(18, 'c')),
            std::string(18, 'a') + "..." + std::string(18, 'c'));
  EXPECT_EQ(shortened(std::string(20, 'a') + "x" + std::string(20, 'b')),
            std::string(18, 'a') + "..." + std::string(18, 'b'));

  const auto repeated = [](int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += "\xC3\xA4";
    return text;
  };
  EXPECT_EQ(shortened(repeated(40)), repeated(40));
  EXPECT_EQ(shortened(repeated(41)), repeated(18) + "..." + repeated(18));
}

}  // namespace
