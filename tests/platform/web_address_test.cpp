#include <gtest/gtest.h>

#include <QTextDocument>

#include "base/ToolTip.h"
#include "base/WebAddress.h"

namespace {

using namespace mv;

TEST(WebAddress, ThePasswordAloneIsMasked) {
  const std::pair<const char*, const char*> cases[] = {
      {"user:pass@host/a", "user:***@host/a"},
      {"user@host/a", "user@host/a"},
      {"user:@host", "user:***@host"},
      {":pass@host", ":***@host"},
      {"https://us@er:p@s:s@host", "https://us@er:***@host"},
      {"HTTP://user:pass@host", "HTTP://user:***@host"},
      {"http:///user:pass@host", "http:///user:***@host"},
      {"//user:pass@host", "//user:***@host"},
      {"http://host:80/a@b", "http://host:80/a@b"},
      {"host/?from=http://u:p@other", "host/?from=http://u:p@other"},
      {"http://host?mail=a:1@b", "http://host?mail=a:1@b"},
      {"http://", "http://"},
      {"", ""},
  };
  for (const auto& [address, shown] : cases) EXPECT_EQ(maskPassword(address), shown) << address;
  EXPECT_EQ(maskPasswords("from http://a:b@host/x to 'https://c@host' and http://d:e@f:1/g:h@i"),
            "from http://a:***@host/x to 'https://c@host' and http://d:***@f:1/g:h@i");
}

TEST(ToolTip, ShowsWhatItIsGivenAndNoMarkup) {
  for (const QString text : {"host/?a=1&b=2&lt=3", "<b>bold</b> & more", "a &lt; b", "line\n<i>two</i>", "&amp;"}) {
    const QString shown = plainToolTip(text);
    QTextDocument page;
    page.setHtml(shown);
    const QString seen = Qt::mightBeRichText(shown) ? page.toPlainText() : shown;
    EXPECT_EQ(seen.simplified(), text.simplified()) << shown.toStdString();
  }
}

}  // namespace
