#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "AddressAttributes.h"
#include "CharacterReferences.h"
#include "html/StarLinks.h"

namespace {

using mv::AddressResolver;
using mv::StarTag;

TEST(StarTag, IsAnElementAStarAndAnAttribute) {
  const struct {
    const char *text, *element, *attribute;
  } good[] = {{"<a * href=", "a", "href"},
              {"<IMG * Data-Src=", "img", "data-src"},
              {"<my-gallery\t*  data-full = ", "my-gallery", "data-full"},
              {"<h1 * xlink:href=", "h1", "xlink:href"}};
  for (const auto& c : good) {
    const auto tag = StarTag::parse(c.text);
    ASSERT_TRUE(tag) << c.text;
    EXPECT_EQ(tag->element, c.element);
    EXPECT_EQ(tag->attribute, c.attribute);
    EXPECT_STREQ(mv::starTagProblem(c.text), "");
  }
  for (const char* plain : {"", "<a href=", "src=", "*", "a * href=", "<a title=\"*\" href=", "<a title=* href="}) {
    EXPECT_FALSE(StarTag::parse(plain)) << plain;
    EXPECT_STREQ(mv::starTagProblem(plain), "") << plain;
  }
  for (const char* bad : {"<a *", "<a * ", "<a * =", "<a * href", "<a * * href=", "<a * href= *",
                          "<* href=", "< * href=", "<a* href=", "<a *href=", "<1 * href=", "<a * href=\"",
                          "<a * hr'ef=", "<a * href==", "<*"}) {
    EXPECT_FALSE(StarTag::parse(bad)) << bad;
    EXPECT_STRNE(mv::starTagProblem(bad), "") << bad;
  }
}

TEST(CharacterReferences, AreReplacedByTheRulesForAttributes) {
  const struct {
    const char *value, *text;
  } cases[] = {{"a?x=1&amp;y=2", "a?x=1&y=2"},
               {"a?x=1&amp;amp;y=2", "a?x=1&amp;y=2"},
               {"a?x=1&y=2&", "a?x=1&y=2&"},
               {"a&AMP;b&ampb&amp", "a&b&ampb&"},
               {"?a=1&copy=2&copyx&copy;&copy!&copy", "?a=1&copy=2&copyx\u00A9\u00A9!\u00A9"},
               {"?a&lt=1&lt;&notit;&notin;", "?a&lt=1<&notit;&notin;"},
               {"caf&eacute;&Eacute;", "caf\u00E9\u00C9"},
               {"&ndash;&ndash&scaron;&Zcaron;&alpha;&apos;&colon;&sol;", "\u2013&ndash\u0161\u017D\u03B1':/"},
               {"&#47;&#x2f;&#X2F&#47x&#0047;", "////x/"},
               {"&#128;&#x99;&#0;&#xD800;&#x110000;&#99999999999;", "\u20AC\u2122\uFFFD\uFFFD\uFFFD\uFFFD"},
               {"&#x1F600;&#;&#x;&#xg;&;&", "\U0001F600&#;&#x;&#xg;&;&"},
               {"&NoSuchName;&nosuch", "&NoSuchName;&nosuch"}};
  for (const auto& c : cases) EXPECT_EQ(mv::withoutCharacterReferences(c.value), c.text) << c.value;
}

TEST(Srcset, TheLargestCandidateIsTaken) {
  const struct {
    const char *text, *address;
  } cases[] = {{"", ""},
               {"a.jpg", "a.jpg"},
               {" a.jpg , b.jpg 2x", "b.jpg"},
               {"a.jpg 1.5x, b.jpg 1x, c.jpg", "a.jpg"},
               {"a.jpg 480w, b.jpg 1280w,\nc.jpg 800w", "b.jpg"},
               {"a.jpg 2x, b.jpg 100w", "b.jpg"},
               {"a,b.jpg 1x, c.jpg, d.jpg 0.5x", "a,b.jpg"},
               {"a.jpg, b.jpg,", "a.jpg"},
               {"a.jpg,b.jpg 2x", "a.jpg,b.jpg"},
               {",,, a.jpg,, b.jpg 2x,,", "b.jpg"},
               {"a.jpg (1x, 2x) 3x, b.jpg", "b.jpg"},
               {"a.jpg 100w 50h, b.jpg 90w", "a.jpg"},
               {"a.jpg big, b.jpg 0w, c.jpg -1x, d.jpg 1.5w, e.jpg 1e0x", "e.jpg"},
               {"data:image/gif;base64,R0lGODlhAQ 1w, b.jpg 2w", "b.jpg"},
               {"a.jpg 99999999999999999999w, b.jpg x, c.jpg w", ""}};
  for (const auto& c : cases) EXPECT_EQ(mv::largestCandidate(c.text), c.address) << c.text;
}

TEST(Refresh, LeadsToTheAddressBehindTheTime) {
  const struct {
    const char *content, *address;
  } cases[] = {{"0;url=a.htm", "a.htm"},
               {" 5 ; URL = 'a b.htm' x", "a b.htm"},
               {"0.5, url=\"a.htm", "a.htm"},
               {"0 url=a.htm ", "a.htm"},
               {"0;a.htm", "a.htm"},
               {"0;urls/a.htm", "urls/a.htm"},
               {".;url=a", "a"},
               {"5", ""},
               {"5;", ""},
               {"", ""},
               {"url=a.htm", ""},
               {"0x;url=a.htm", ""},
               {"text/html; charset=utf-8", ""}};
  for (const auto& c : cases) EXPECT_EQ(mv::refreshTarget(c.content), c.address) << c.content;
}

TEST(StyleAddresses, AreThoseOfUrl) {
  const struct {
    const char* text;
    std::vector<std::string> addresses;
  } cases[] = {{"", {}},
               {"color: red", {}},
               {"background: url(a.png)", {"a.png"}},
               {"background:URL( a.png )no-repeat,Url(\"b c).png\"), url('d.png')", {"a.png", "b c).png", "d.png"}},
               {"background: url(&quot;a.png&quot;) url(&#39;b)&#39;) url(&apos;c&apos;)", {"a.png", "b)", "c"}},
               {"/* url(a) */ x: url(b) /* ) url(c) **/ url(d)", {"b", "d"}},
               {"/* url(a)", {}},
               {"@import url(a.css); @IMPORT\nurl('b.css'); @namespace url(http://c); @media x {y: url(d)}", {"d"}},
               {"calc(1px) url (a) curl(b) / url(c", {"c"}},
               {"url() url(\"\") url(\"a", {"", "", "a"}},
               {"url(a\\)b) url(c)", {"c"}}};
  for (const auto& c : cases) {
    std::vector<std::string> addresses;
    std::string_view text = c.text;
    while (const auto address = mv::takeStyleAddress(text)) addresses.emplace_back(*address);
    EXPECT_EQ(addresses, c.addresses) << c.text;
  }
}

std::string resolved(const AddressResolver& resolver, const std::string& reference) {
  std::string link;
  return resolver.resolve(reference, link) ? link : "";
}

// RFC 3986, sections 5.4.1 and 5.4.2, without fragments and without the scheme of the base.
TEST(AddressResolver, ResolvesTheExamplesOfTheRfc) {
  AddressResolver resolver;
  resolver.setPage("http://a/b/c/d;p?q");
  const struct {
    const char *reference, *link;
  } cases[] = {{"g:h", ""},
               {"g", "a/b/c/g"},
               {"./g", "a/b/c/g"},
               {"g/", "a/b/c/g/"},
               {"/g", "a/g"},
               {"//g", "g/"},
               {"?y", "a/b/c/d;p?y"},
               {"g?y", "a/b/c/g?y"},
               {"#s", ""},
               {"g#s", "a/b/c/g"},
               {"g?y#s", "a/b/c/g?y"},
               {";x", "a/b/c/;x"},
               {"g;x", "a/b/c/g;x"},
               {"g;x?y#s", "a/b/c/g;x?y"},
               {"", ""},
               {".", "a/b/c/"},
               {"./", "a/b/c/"},
               {"..", "a/b/"},
               {"../", "a/b/"},
               {"../g", "a/b/g"},
               {"../..", "a/"},
               {"../../", "a/"},
               {"../../g", "a/g"},
               {"../../../g", "a/g"},
               {"../../../../g", "a/g"},
               {"/./g", "a/g"},
               {"/../g", "a/g"},
               {"g.", "a/b/c/g."},
               {".g", "a/b/c/.g"},
               {"g..", "a/b/c/g.."},
               {"..g", "a/b/c/..g"},
               {"./../g", "a/b/g"},
               {"./g/.", "a/b/c/g/"},
               {"g/./h", "a/b/c/g/h"},
               {"g/../h", "a/b/c/h"},
               {"g;x=1/./y", "a/b/c/g;x=1/y"},
               {"g;x=1/../y", "a/b/c/y"},
               {"g?y/./x", "a/b/c/g?y/./x"},
               {"g?y/../x", "a/b/c/g?y/../x"},
               {"g#s/./x", "a/b/c/g"}};
  for (const auto& c : cases) EXPECT_EQ(resolved(resolver, c.reference), c.link) << c.reference;
}

TEST(AddressResolver, WritesAddressesAsTheyAreStored) {
  AddressResolver resolver;
  resolver.setPage("Host1:80/g/caf\u00E9/p.htm");
  const struct {
    const char *reference, *link;
  } cases[] = {{"http://HOST2", "http://host2/"},
               {"HTTPS://Host2:443/A", "https://host2/A"},
               {"http://host2:443/", "http://host2:443/"},
               {"http://host2:8080?x", "http://host2:8080/?x"},
               {"http://me:p%40w@host2/a", "http://me:p%40w@host2/a"},
               {"http://[::1]:8080/a", "http://[::1]:8080/a"},
               {"http://xn--bcher-kva.example/", "http://b\u00FCcher.example/"},
               {"//B\u00DCCHER.example/x", "b\u00FCcher.example/x"},
               {" \r\n a\tb\n.htm ", "host1/g/caf\u00E9/ab.htm"},
               {"a b.jpg", "host1/g/caf\u00E9/a b.jpg"},
               {"\u00E4%20%C3%A4%7E%2F%zz%.jpg", "host1/g/caf\u00E9/\u00E4%20%C3%A4%7E%2F%zz%.jpg"},
               {"../\u00E4?\u00E4=a b\"'<>%20|", "host1/g/\u00E4?\u00E4=a%20b%22%27%3C%3E%20|"},
               {"?", "host1/g/caf\u00E9/p.htm?"},
               {"it's|so[1].htm", "host1/g/caf\u00E9/it's|so[1].htm"},
               {"a%3Fb%23c?d?e", "host1/g/caf\u00E9/a%3Fb%23c?d?e"},
               {"//host2//a//../b", "host2//a/b"},
               {"a\x01.htm", "host1/g/caf\u00E9/a%01.htm"},
               {"mailto:a@b", ""},
               {"javascript:void(0)", ""},
               {"data:image/gif;base64,R0lG", ""},
               {"tel:+1", ""},
               {"JavaScript:x", ""},
               {"ftp://host2/a", ""},
               {"http://", ""},
               {"http:///a", ""},
               {"http://a b/", ""},
               {"http://host2:99999/", ""},
               {"  #top", ""},
               {"a:b", ""},
               {"./a:b", "host1/g/caf\u00E9/a:b"}};
  for (const auto& c : cases) EXPECT_EQ(resolved(resolver, c.reference), c.link) << c.reference;
}

TEST(AddressResolver, ABaseIsResolvedItself) {
  const struct {
    const char *base, *link;
  } cases[] = {
      {"", "h/a/x"},          {"../b/", "h/b/x"},          {"b", "h/a/x"},           {"//H2:443/c/d", "h2/c/x"},
      {"https://h2", "h2/x"}, {"mailto:me@here", "h/a/x"}, {"http://a b/", "h/a/x"}, {" /q/ ", "h/q/x"}};
  for (const auto& c : cases) {
    AddressResolver resolver;
    resolver.setPage("https://h/a/p.htm");
    resolver.setBase(c.base);
    EXPECT_EQ(resolved(resolver, "x"), c.link) << c.base;
  }
}

// The ways for what needs no resolver, and the one for all the rest: a dot segment asks for the latter.
TEST(AddressResolver, SimpleReferencesComeToTheSame) {
  const char* const pieces[] = {"a", "b1", ".", "..", "/",     "//", "%20", "~", "-",
                                ";", "=",  "+", ",",  "x.htm", "$",  "!",   "(", "*"};
  std::mt19937 random(5);
  AddressResolver resolver;
  resolver.setPage("http://host1/d/e/f.htm?q");
  AddressResolver deeper;
  deeper.setPage("http://host1/d/e/z/f.htm");
  for (int round = 0; round < 5000; ++round) {
    std::string path = "s";
    for (auto left = random() % 6; left > 0; --left) path += pieces[random() % std::size(pieces)];
    ASSERT_EQ(resolved(resolver, path), resolved(deeper, "../" + path)) << path;
    ASSERT_EQ(resolved(resolver, "/" + path), resolved(resolver, "/./" + path)) << path;
    ASSERT_EQ(resolved(resolver, "http://h-2.example/" + path), resolved(resolver, "http://H-2.example/./" + path))
        << path;
  }
}

std::vector<std::string> linksOf(mv::StarLinks& stars, const std::string& page, std::size_t stretch) {
  stars.begin(page, "http://host1/d/p.htm");
  std::vector<std::string> links;
  std::string link;
  do {
    while (!stars.seek(stretch)) {
    }
    links.push_back(link);
  } while (stars.next(link));
  links.erase(links.begin());
  return links;
}

TEST(StarLinks, ComeInTheOrderOfThePage) {
  const std::vector<StarTag> tags{{"img", "src"},      {"img", "srcset"},  {"a", "href"},    {"img", "data-src"},
                                  {"meta", "content"}, {"object", "data"}, {"div", "style"}, {"style", "url"}};
  const struct {
    const char* why;
    const char* page;
    std::vector<std::string> links;
  } cases[] = {
      {"each once",
       "<a href=1><img src=2 srcset='3, 4 2x' data-src=5><object data=6><a href=7>",
       {"host1/d/1", "host1/d/2", "host1/d/4", "host1/d/5", "host1/d/6", "host1/d/7"}},
      {"attributes as they stand", "<img data-src=1 src=2>", {"host1/d/1", "host1/d/2"}},
      {"what leads nowhere does not end it",
       "<a href=''><a href='#x'><a href=javascript:x><a href=9>",
       {"", "", "", "host1/d/9"}},
      {"references", "<a href='a?b=1&amp;c=2&copy=3&#x26;d'>", {"host1/d/a?b=1&c=2&copy=3&d"}},
      {"a base counts for all, and the first one",
       "<a href=1><base target=x><base href=/b/><base href=/c/><a href=2>",
       {"host1/b/1", "host1/b/2"}},
      {"refresh only",
       "<meta name=description content='0;url=a'><meta http-equiv=Refresh content='0;url=b'><meta "
       "content='1; c' http-equiv=refresh>",
       {"host1/d/b", "host1/d/c"}},
      {"styles, in attributes and in the page",
       "<a href=1><div style='background: url(&quot;2?a=1&amp;b&quot;), url(3)'><style>a {b: url(4?&amp;)} c {d: "
       "url(5)}"
       "</style><p style='x: url(6)'><style>a: url(7)",
       {"host1/d/1", "host1/d/2?a=1&b", "host1/d/3", "host1/d/4?&amp;", "host1/d/5"}},
  };
  mv::StarLinks stars;
  stars.setTags(tags);
  for (const auto& c : cases)
    for (const std::size_t stretch : {1u, 10u, 1000u}) EXPECT_EQ(linksOf(stars, c.page, stretch), c.links) << c.why;

  // Back to any place, whatever has been given since.
  const std::string page = "<a href=0><a href=1><base href=/b/><a href=2><a href=3>";
  for (std::size_t back = 0; back <= 4; ++back) {
    stars.begin(page, "host1/d/p.htm");
    std::string link;
    for (std::size_t given = 0; given < 4; ++given) stars.next(link);
    stars.goBack(back);
    EXPECT_EQ(stars.given(), back);
    for (std::size_t next = back; next < 4; ++next) {
      ASSERT_TRUE(stars.next(link));
      EXPECT_EQ(link, "host1/b/" + std::to_string(next));
    }
    EXPECT_FALSE(stars.next(link));
  }

  const std::string longest(mv::StarLinks::kLongestLink - std::string("host1/d/").size(), 'x');
  EXPECT_EQ(linksOf(stars, "<a href=" + longest + "><a href=" + longest + "x><a href=1>", 1000),
            (std::vector<std::string>{"host1/d/" + longest, "", "host1/d/1"}));
}

// It is looked through in one go: a hostile one holds nobody up.
TEST(StarLinks, AStyleIsLookedThroughToItsBoundOnly) {
  mv::StarLinks stars;
  stars.setTags({{"div", "style"}, {"style", "url"}});
  const std::string style = "url(1)" + std::string(std::size_t{1} << 18, ' ') + "url(2)";
  EXPECT_EQ(linksOf(stars, "<div style='" + style + "'><style>" + style + "</style>", 1000),
            (std::vector<std::string>{"host1/d/1", "host1/d/1"}));
}

// More than are kept at a time.
TEST(StarLinks, APageOfAMillionLinksLosesNone) {
  std::string page;
  for (int i = 0; i < 1'000'000; ++i) page += "<a href=" + std::to_string(i) + ">";
  mv::StarLinks stars;
  stars.setTags({{"a", "href"}});
  const std::clock_t start = std::clock();
  const std::vector<std::string> links = linksOf(stars, page, 1 << 18);
  EXPECT_LT(std::clock() - start, 10 * CLOCKS_PER_SEC);
  ASSERT_EQ(links.size(), 1'000'000U);
  for (int i = 0; i < 1'000'000; ++i) ASSERT_EQ(links[static_cast<std::size_t>(i)], "host1/d/" + std::to_string(i));
}

// The longest that a redirect can lead to.
TEST(AddressResolver, ALongAddressTakesNoMoreThanItsLength) {
  AddressResolver resolver;
  const std::clock_t start = std::clock();
  for (int i = 0; i < 10; ++i) resolver.setPage("http://host1/" + std::string(100'000, '%'));
  EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC);
}

}  // namespace
