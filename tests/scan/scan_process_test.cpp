#include <QSignalSpy>
#include <optional>

#include "BasePath.h"
#include "ScanTest.h"
#include "app/ErrorLog.h"
#include "app/Events.h"
#include "process/ProcessTexts.h"
#include "scan/ScanProcess.h"
#include "scan/ScanTexts.h"

namespace {

using namespace mvtest;

class ScanProcessTest : public ScanTest<ProgramTest> {
 protected:
  void begin() {
    prepare(process);
    process.initWindow();
  }
  static void expectNotShown(const mv::ScanProcess& scan, const std::string& secret) {
    for (const std::string& shown :
         {mv::pageText(scan.status()), mv::pageAddressText(scan.status()), mv::listedText(scan.lvwLinks.row(0).url),
          scan.lastError().subject, readFile(mv::errorLogPath())})
      EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
  }
  mv::ScanProcess process;
  QSignalSpy pages{&process, &mv::ScanProcess::pageProcessed};
};

TEST_F(ScanProcessTest, HarvestsTheLinksOfASite) {
  const std::string other = "localhost:" + std::to_string(site.port());
  site.page("/", R"(<a href="/dir/"><a href="one.htm"><img src="p/a.jpg"><img src="/b.gif"><a href="mailto:me@here">
      <a href="http://)" +
                     other + R"(/far.htm"><a href="http://elsewhere.invalid/x.htm"><a href="one.htm">
      <A HREF="/cgi?x=1">)");
  site.page("/far.htm", R"(<a href="z.htm">)");
  site.page("/dir/", R"(<img src="c.jpg"><a href="../up.htm">)");
  site.page("/one.htm", R"(<img src="c.jpg"><a href="/sub/">)");
  site.page("/up.htm", "nothing");
  site.page("/cgi?x=1", "<a href=\"/it's.htm\">");
  process.DomainHops = 1;
  begin();
  ASSERT_TRUE(waitForStatus("/it&MV1Qs.htm", "Done"));
  ASSERT_TRUE(waitFor([&] { return count("link", "url = \"" + other + "/z.htm\" and status = \"Done\"") == 1; }));
  EXPECT_EQ(links(), (std::vector<std::string>{"/cgi?x=1 Document Done", "/dir/ Directory Done",
                                               "/dir/c.jpg File False", "/it&MV1Qs.htm Document Done",
                                               "/one.htm Document Done", "/one.htm/c.jpg File False",
                                               "/p/a.jpg File False", "/sub/ Directory Done", "/up.htm Document Done",
                                               other + "/far.htm Document Done", other + "/z.htm Document Done"}));
  EXPECT_EQ(site.requestCount("/it's.htm"), 1) << "asked for as the page wrote it";
  EXPECT_EQ(site.requestCount("/dir/"), 1);
  EXPECT_EQ(site.requestCount("/p/a.jpg"), 0) << "files are the download's";
}

TEST_F(ScanProcessTest, HarvestsAPageAsPagesAreWrittenToday) {
  mv::gDatabase.execute("delete from valid_tag");
  setTags({"<img * src=", "<img src=", "<a * href=", "<img * data-src="});
  const std::string here = site.host();
  site.page("/", R"(<base href="/d/"><!-- <a href="no.htm"> --><a class=x HREF='one.htm#a'><a href="one.htm#b">
      <a href="one.htm"><a href=""><a href="javascript:x"><A HREF=../q.htm?a=1&amp;b=2><a href="https://elsewhere.invalid/">
      <img alt="" data-src="lazy.jpg" src=now.jpg><img src="../plain.jpg"><a href="notes">)");
  site.page("/d/one.htm", "<a href='.'>");
  site.add("/d/notes", {.type = "text/plain", .body = "<a href='no.htm'>"});
  site.page("/q.htm?a=1&b=2", "x");
  begin();
  ASSERT_TRUE(waitForStatus("/d/notes", "Done"));
  ASSERT_TRUE(waitForStatus("/d/", "Done"));
  EXPECT_EQ(links(), (std::vector<std::string>{"/d/ Directory Done", "/d/lazy.jpg File False", "/d/notes Document Done",
                                               "/d/now.jpg File False", "/d/one.htm Document Done",
                                               "/plain.jpg File False", "/q.htm?a=1&b=2 Document Done"}));
  EXPECT_EQ(value("select url from link order by id limit 1"), here + "/d/one.htm")
      << "all tags with a star at the place of the first";
  EXPECT_EQ(site.requestCount("/d/one.htm"), 1) << "once, whatever its parts";
}

// example.org, which is answered by www.example.org: another name of this machine.
TEST_F(ScanProcessTest, TheHostThatAnswersIsTheSitesOwn) {
  setTags({"<a * href="});
  const std::string www = "localhost:" + std::to_string(site.port());
  site.add("/", {.status = 301, .headers = {{"Location", "http://" + www + "/home/"}}});
  site.page("/home/", "<a href=in.htm><a href=http://LOCALHOST:" + std::to_string(site.port()) +
                          "/other.htm><a href=http://" + site.host() + "/typed.htm><a href=http://me@" + www +
                          "/user.htm><a href=http://elsewhere.invalid/>");
  process.DomainHops = 0;
  begin();
  ASSERT_TRUE(waitFor([this] { return pages.count() == 1; }));
  EXPECT_EQ(links(),
            (std::vector<std::string>{"/typed.htm Document False", www + "/home/in.htm Document False",
                                      www + "/other.htm Document False", "me@" + www + "/user.htm Document False"}));
}

TEST_F(ScanProcessTest, OneCycleKeepsToItsBudgetAndTheNextGoesOn) {
  site.page("/", anchors("/p", 0, 20));
  for (int i = 0; i < 20; ++i) site.page("/p" + std::to_string(i) + ".htm", "x");
  setSite("pages_to_scan = 5");
  begin();
  EXPECT_EQ(process.progressMaximum(), 5);
  int taken = 0;
  QObject::connect(&process.lvwLinks, &QAbstractItemModel::dataChanged, [&](const QModelIndex& cell) {
    taken += process.lvwLinks.row(cell.row()).state == mv::RowState::Working ? 1 : 0;
  });
  QSignalSpy rebuilt(&process.lvwLinks, &QAbstractItemModel::modelReset);
  ASSERT_TRUE(rebuilt.wait());
  EXPECT_LE(taken, 5);
  EXPECT_EQ(count("link"), 20);
  EXPECT_EQ(process.lvwLinks.count(), 5) << "the start page and four waiting ones";
  ASSERT_TRUE(waitFor([this] { return count("link", "status = \"False\"") == 0; }));
  const int before = site.requestCount("/");
  ASSERT_TRUE(waitFor([&] { return site.requestCount("/") > before + 1; })) << "the start page again and again";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(site.requestCount("/p" + std::to_string(i) + ".htm"), 1);
}

TEST_F(ScanProcessTest, AnIdleScanAsksForItsStartPageOnceASecond) {
  site.page("/", "nothing");
  prepare(process);
  process.tmrOKToDownload.setInterval(0);
  process.initWindow();
  ASSERT_TRUE(waitFor([this] { return pages.count() >= 1; }));
  waitFor([] { return false; }, 1500);
  EXPECT_EQ(site.requestCount("/"), 2);
}

TEST_F(ScanProcessTest, TheQueueHoldsWaitingPagesOnlyAndTheStartPageFirst) {
  addLink(10, "h/file.jpg", "File");
  addLink(11, "h/done.htm", "Document", "Done");
  addLink(12, "h/say&MV2Q.htm");
  addLink(13, "h/dir/", "Directory");
  begin();
  ASSERT_EQ(process.lvwLinks.count(), 3);
  const std::string startPage = "http://" + process.SiteName;
  EXPECT_EQ(mv::listedText(process.lvwLinks.row(0).url), startPage);
  EXPECT_FALSE(process.lvwLinks.holdsAddress(startPage));
  EXPECT_GT(process.lvwLinks.findLink(12), 0);
  EXPECT_GT(process.lvwLinks.findLink(13), 0);
}

TEST_F(ScanProcessTest, AFailedPageIsShownLoggedAndPassedOver) {
  site.page("/", R"(<a href="gone.htm"><a href="cut.htm"><a href="good.htm">)");
  site.add("/cut.htm", {.fault = Fault::Refuse});
  site.page("/good.htm", "x");
  begin();
  ASSERT_TRUE(waitFor([this] { return process.ErrorCount() == 1; }));
  const mv::ProcessError error = process.lastError();
  EXPECT_EQ(error.subject, site.host() + "/gone.htm");
  EXPECT_EQ(mv::errorReasonText(error), "Code: 404  -  Reason: Not Found");
  EXPECT_EQ(readFile(mv::errorLogPath()),
            value("select id from link where url like '%gone.htm'") + "\r\n" + error.subject + "\r\n" + error.subject +
                "\r\n" + mv::errorReasonText(error) + "\r\n" + mv::errorTimeText(error) + "\r\n\r\n");
  ASSERT_TRUE(waitForStatus("/good.htm", "Done"));
  EXPECT_EQ(process.ErrorCount(), 2);
  EXPECT_EQ(count("link", "status = \"Done\""), 3) << "failed pages are not taken up again";
}

TEST_F(ScanProcessTest, PlacesRelativeLinksByThePageOrItsBaseHref) {
  const struct {
    const char* page;
    bool alternate;
    const char* basePath;
  } cases[] = {{"host1/a/page.htm", false, "host1/a/"},
               {"host1/a/b/", false, "host1/a/"},
               {"host1", false, "host1/"},
               {"host1/x.htm", false, "host1/x.htm/"},
               {"host1/x.htm", true, "host1/"},
               {"host1/a.shtml/b", true, "host1/"},
               {"host1/a.htm/b", false, "host1/a.htm/"},
               {"host1/a.php/b", true, "host1/a.php/"},
               {"", false, "host1/"}};
  for (const auto& c : cases) EXPECT_EQ(mv::basePathOf(c.page, "host1", c.alternate), c.basePath) << c.page;

  setSite("alternate_matchpath = \"yes\"");
  {
    mv::ScanProcess scan;
    prepare(scan);
    scan.SiteName = "host1/x.htm";
    scan.initWindow();
    EXPECT_EQ(scan.computeBasePath(), "host1/");
  }
  site.page("/", "<base href=\"http://" + site.host() + "/first/\"><a href=\"a.htm\"><base href=\"http://" +
                     site.host() + "/last\">");
  setSite("alternate_matchpath = \"no\"");
  begin();
  EXPECT_TRUE(waitForStatus("/last/a.htm", "False")) << "the last base href of a page counts";
}

TEST_F(ScanProcessTest, SendsASitesCredentialsAndNeverShowsThem) {
  for (const auto& [form, user, password] : {std::tuple(20, 17, 18), std::tuple(21, 20, 19)}) {
    mv::gDatabase.execute("delete from site_field_xref");
    mv::gDatabase.execute("delete from link");
    addSiteField(user, "ann");
    addSiteField(password, "a/secret@x");
    const std::string next = "/in" + std::to_string(form) + ".htm";
    site.page("/", "<a href=\"" + next + "\">");
    mv::ScanProcess scan;
    prepare(scan);
    scan.LoginFormID = form;
    scan.initWindow();
    ASSERT_TRUE(waitForStatus(next, "Done"));
    for (const Request& request : site.requests())
      EXPECT_EQ(request.headers.at("authorization"), "Basic YW5uOmEvc2VjcmV0QHg=") << request.path;
    EXPECT_EQ(value("select username || password from link where url like '%in%'"), "anna/secret@x");
    EXPECT_GT(scan.ErrorCount(), 0);
    expectNotShown(scan, "secret");
  }
}

TEST_F(ScanProcessTest, APageOfTenThousandLinksLeavesTheWindowsAlive) {
  setSite("pages_to_scan = 20000");
  site.page("/", anchors("/p", 0, 5000) + anchors("/q", 0, 5000, ".jpg"));
  begin();
  const LoopMeter turn;
  ASSERT_TRUE(waitFor([this] { return pages.count() == 1; }, 120'000));
  EXPECT_EQ(count("link"), 10'000);
  EXPECT_EQ(process.lvwLinks.count(), 5001);
  EXPECT_LT(turn.longest, 50.0);
}

TEST_F(ScanProcessTest, AnUnterminatedPageOfAMillionTagsLeavesTheWindowsAlive) {
  std::string page;
  for (int i = 0; i < 1'000'000; ++i) page += i % 2 ? "<a href=" : "<base href=";
  site.page("/", page);
  begin();
  // Receiving and decoding the page is the transfer's work.
  std::optional<LoopMeter> turn;
  QObject::connect(&process.Inet2, &mv::InternetTransfer::StateChanged, &process, [&turn](int, int state) {
    if (state == mv::kResponseCompleted) turn.emplace();
  });
  ASSERT_TRUE(waitFor([this] { return pages.count() == 1; }, 120'000));
  ASSERT_TRUE(turn);
  EXPECT_LT(turn->longest, 50.0);
}

TEST_F(ScanProcessTest, TheLargestQueueIsBuiltInSlicesAndCanBeStoppedInOne) {
  setSite("pages_to_scan = 20000");
  insertNumbered("link (id, site_id, url, link_type, status)", 100, 12'000,
                 "i, " + std::to_string(siteId) + ", 'h/p' || i, 'Document', 'False'");
  const LoopMeter turn;
  begin();
  ASSERT_TRUE(waitFor([this] { return process.tmrOKToDownload.isActive(); }));
  EXPECT_EQ(process.lvwLinks.count(), mv::ScanQueue::kLimit);
  EXPECT_LT(turn.longest, 50.0);

  process.buildQueue();
  process.requestStop();
  const int rows = process.lvwLinks.count();
  QCoreApplication::processEvents();
  EXPECT_EQ(process.lvwLinks.count(), rows);
}

// Stopped after any number of loop iterations, the process comes to rest at once and may go.
TEST_F(ScanProcessTest, CanBeStoppedAtAnyMoment) {
  site.page("/", anchors("/p", 0, 40));
  for (int moment = 0; moment < 120; ++moment) {
    auto scan = std::make_unique<mv::ScanProcess>();
    prepare(*scan);
    scan->tmrOKToDownload.setInterval(0);
    QSignalSpy stopped(scan.get(), &mv::Process::stopped);
    scan->initWindow();
    for (int iteration = 0; iteration < moment; ++iteration) QCoreApplication::processEvents();
    scan->requestStop();
    ASSERT_EQ(stopped.count(), 1) << moment;
    const long before = count("link");
    QCoreApplication::processEvents();
    ASSERT_EQ(count("link"), before) << moment;
  }
}

TEST_F(ScanProcessTest, ADatabaseErrorIsShownOnceAPageAndTheScanGoesOn) {
  site.page("/", anchors("/p", 0, 50));
  mv::gDatabase.execute("delete from valid_sid where sid_name = 'link_id'");
  begin();
  ASSERT_TRUE(waitFor([this] { return pages.count() == 1; }));
  EXPECT_EQ(dialogs.messages().size(), 1U) << "without link ids the page is given up";
  mv::gDatabase.execute("insert into valid_sid (sid_name, next_value) values (\"link_id\", 7)");
  mv::gDatabase.execute("alter table link rename column file_type to gone");
  ASSERT_TRUE(waitFor([this] { return pages.count() == 2; }));
  EXPECT_EQ(dialogs.messages().size(), 2U);
  mv::gDatabase.execute("alter table link rename column gone to file_type");
  EXPECT_TRUE(waitFor([this] { return count("link") == 50; }));
}

TEST_F(ScanProcessTest, AStartThatFailedIsTriedAgain) {
  site.page("/", "<a href=\"a.htm\">");
  mv::gDatabase.execute("alter table valid_tag rename to away");
  begin();
  waitFor([] { return false; }, 30);
  EXPECT_EQ(dialogs.messages().size(), 1U) << "told once";
  EXPECT_EQ(site.requestCount("/"), 0) << "no scan without its tags";
  mv::gDatabase.execute("alter table away rename to valid_tag");
  EXPECT_TRUE(waitForStatus("/a.htm", "False"));
}

// A page of 200 links is read while the database takes nothing for a while.
class StoreTroubleTest : public ScanProcessTest {
 protected:
  void scanDuring(const std::function<void()>& trouble, const std::function<void()>& passes) {
    setSite("pages_to_scan = 5000");
    site.page("/", "<a href=\"list.htm\">");
    site.page("/list.htm", "<a href=\"/kept-out\">" + anchors("/p", 0, 100) + anchors("/f", 0, 100, ".jpg"));
    insert("filter (id, name, global)", {{"90", "f", "yes"}});
    insert("rule (id, valid_rule_type_id, valid_field_id, search_value, operator)",
           {{"90", "1", value("select id from valid_field where name = 'Link'"), "kept-out", "Contains"}});
    insert("filter_rule_xref (filter_id, rule_id)", {{"90", "90"}});
    QObject::connect(&process.lvwLinks, &QAbstractItemModel::dataChanged, &process, [&](const QModelIndex& cell) {
      const mv::WorkRow& row = process.lvwLinks.row(cell.row());
      if (row.state == mv::RowState::Working && mv::listedText(row.url).ends_with("/list.htm")) trouble();
    });
    begin();
    ASSERT_TRUE(waitFor([this] { return !dialogs.messages().empty(); }));
    EXPECT_EQ(value("select next_value from valid_sid where sid_name = 'link_id'"), std::to_string(count("link") + 2))
        << "of a slice all is undone, ids too";
    passes();
    ASSERT_TRUE(waitFor([this] { return count("link") == 201; }));
    ASSERT_TRUE(waitForStatus("/list.htm", "Done"));
    expectNothingLostNorDoubled();
    ASSERT_EQ(dialogs.messages().size(), 1U);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("The scan waits"));
  }

 private:
  void expectNothingLostNorDoubled() {
    EXPECT_EQ(value("select max(id) from link"), "202") << "no id is drawn twice, none is left out";
    EXPECT_EQ(process.lvwLinks.count(), 2 + 100);
    EXPECT_EQ(process.status().linksFound, 201);
    EXPECT_EQ(process.status().linksKeptOut, 1);
    EXPECT_EQ(site.requestCount("/list.htm"), 1);
  }
};

TEST_F(StoreTroubleTest, NoLinkIsLostWhileAnotherProgramHoldsTheLock) {
  mv::Database other;
  other.open(mv::gDatabasePath);
  scanDuring([&other] { other.execute("begin immediate"); }, [&other] { other.execute("rollback"); });
}

TEST_F(StoreTroubleTest, NoLinkIsLostWhileTheDiskIsFull) {
  scanDuring([] { mv::gDatabase.query("pragma max_page_count = 1"); },
             [] { mv::gDatabase.query("pragma max_page_count = 1000000"); });
}

TEST_F(StoreTroubleTest, TheOutcomeOfAPageWaitsToo) {
  site.page("/", "<a href=\"one.htm\">");
  site.page("/one.htm", "x");
  mv::Database other;
  other.open(mv::gDatabasePath);
  QObject::connect(&process, &mv::ScanProcess::pageProcessed, &process, [&] {
    if (pages.count() == 2) other.execute("begin immediate");
  });
  begin();
  ASSERT_TRUE(waitFor([this] { return !dialogs.messages().empty(); }));
  other.execute("rollback");
  EXPECT_TRUE(waitForStatus("/one.htm", "Done"));
  EXPECT_EQ(site.requestCount("/one.htm"), 1);
  EXPECT_EQ(dialogs.messages().size(), 1U);
}

// A link that the table refuses for good keeps its page from being done, so that it is read again.
TEST_F(ScanProcessTest, APageWhoseLinksAreRefusedIsReadAgain) {
  site.page("/", "<a href=\"list.htm\">");
  site.page("/list.htm", anchors("/p", 0, 3));
  mv::gDatabase.execute("insert into link (id, url, status) values (4, \"elsewhere\", \"Done\")");
  begin();
  ASSERT_TRUE(waitForStatus("/list.htm", "Done"));
  EXPECT_EQ(count("link"), 5) << "the id that was taken is passed over";
  EXPECT_EQ(site.requestCount("/list.htm"), 2);
  EXPECT_EQ(dialogs.messages().size(), 1U);
}

// Tags that are never ended overlap: each makes a link of thousands of characters.
TEST_F(ScanProcessTest, APageAddsNoMoreThanItsSizeAllows) {
  std::string page;
  for (int i = 0; i < 750; ++i) page += "<a href=" + std::to_string(i);
  page += ">";
  site.page("/", page);
  begin();
  ASSERT_TRUE(waitFor([this] { return pages.count() == 3; }, 60'000)) << "the start page is read again and again";
  const long bytes = std::stol(value("select sum(length(url)) from link"));
  EXPECT_GT(bytes, 1'000'000);
  EXPECT_LE(bytes, 64 * std::ssize(page) + (1 << 20));
  const std::string log = readFile(mv::errorLogPath());
  const std::size_t told = log.find("Addresses left out: ");
  ASSERT_NE(told, std::string::npos);
  EXPECT_EQ(log.find("Addresses left out: ", told + 1), std::string::npos);
}

TEST_F(ScanProcessTest, EndsByItselfWhenItsSiteIsGone) {
  for (const bool takenBack : {false, true}) {
    mv::ScanProcess scan;
    prepare(scan);
    QSignalSpy gone(&scan, &mv::Process::siteGone), stopped(&scan, &mv::Process::stopped);
    scan.initWindow();
    mv::gDatabase.execute("update site set id = 77");
    if (takenBack) Q_EMIT mv::events().siteTakenBack(siteId);
    ASSERT_TRUE(waitFor([&] { return stopped.count() == 1; }));
    EXPECT_EQ(gone.count(), 1);
    mv::gDatabase.execute("update site set id = " + mv::number(siteId));
  }
  const std::string log = readFile(mv::errorLogPath());
  EXPECT_NE(log.find("Scan: " + site.host() + ": its site is no longer stored"), std::string::npos) << log;
  EXPECT_TRUE(dialogs.messages().empty());
}

}  // namespace
