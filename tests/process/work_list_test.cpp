#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <string>
#include <vector>

#include "process/WorkList.h"

namespace {

using mv::RowState;
using mv::WorkList;
using mv::WorkRow;

WorkRow row(std::int64_t id, const std::string& url, bool tagged = true) {
  WorkRow result;
  result.linkId = id;
  result.url = url;
  result.tagged = tagged;
  return result;
}

std::vector<std::int64_t> ids(const WorkList& list) {
  std::vector<std::int64_t> result;
  result.reserve(static_cast<std::size_t>(list.count()));
  for (int index = 0; index < list.count(); ++index) result.push_back(list.row(index).linkId);
  return result;
}

TEST(WorkList, HidesUserInformation) {
  WorkList list({"Done", "ID", "URL"});
  list.append(row(7, "http://user:secret@host/a?b"));
  for (const int role : {Qt::DisplayRole, Qt::ToolTipRole})
    EXPECT_EQ(list.data(list.index(0, 2), role).toString(), "http://user:***@host/a?b");
}

TEST(WorkList, TheNextWaitingRowFollowsEveryChange) {
  WorkList list({"Done", "ID"});
  EXPECT_EQ(list.nextWaiting(), -1);
  list.append(std::vector<WorkRow>{row(1, "c"), row(2, "b"), row(3, "a")});
  list.setState(0, RowState::Working);
  list.setState(1, RowState::Done);
  EXPECT_EQ(list.nextWaiting(), 2);
  list.setState(0, RowState::Waiting);
  EXPECT_EQ(list.nextWaiting(), 0);
  list.setState(0, RowState::Done);
  list.sort(1, Qt::DescendingOrder);
  EXPECT_EQ(list.nextWaiting(), 0) << "row 3 stands first now";
  list.setState(0, RowState::Done);
  EXPECT_EQ(list.nextWaiting(), -1);
  list.append(row(4, "d"));
  EXPECT_EQ(list.nextWaiting(), 3);
  list.clear();
  list.append(row(5, "e"));
  EXPECT_EQ(list.nextWaiting(), 0);
}

TEST(WorkList, KnowsTaggedAddressesAndTheFirstRowOfAnId) {
  WorkList list({"Done", "ID", "URL"});
  list.append(std::vector<WorkRow>{row(1, "start", false), row(9, "host/x"), row(1, "host/y")});
  EXPECT_TRUE(list.holdsAddress("host/x"));
  EXPECT_FALSE(list.holdsAddress("start"));
  EXPECT_EQ(list.findLink(1), 0);
  list.sort(2, Qt::AscendingOrder);  // host/x, host/y, start
  EXPECT_EQ(list.findLink(1), 1);
  EXPECT_EQ(list.findLink(8), -1);
  list.clear();
  EXPECT_FALSE(list.holdsAddress("host/x"));
  EXPECT_EQ(list.findLink(9), -1);
}

TEST(WorkList, SortsTextsAndKeepsTheOrderOfEqualOnes) {
  WorkList list({"Done", "ID", "URL"});
  list.append(std::vector<WorkRow>{row(10, "b"), row(9, "A"), row(8, "b"), row(100, "a")});
  QPersistentModelIndex kept = list.index(2, 2);
  list.sort(2, Qt::AscendingOrder);
  EXPECT_EQ(ids(list), (std::vector<std::int64_t>{9, 100, 10, 8}));
  EXPECT_EQ(kept.row(), 3) << "a selection stays on its row";
  list.sort(2, Qt::DescendingOrder);
  EXPECT_EQ(ids(list), (std::vector<std::int64_t>{10, 8, 100, 9}));
  list.sort(1, Qt::AscendingOrder);
  EXPECT_EQ(ids(list), (std::vector<std::int64_t>{10, 100, 8, 9})) << "texts, not numbers";
}

}  // namespace
