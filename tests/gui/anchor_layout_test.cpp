// The anchor arithmetic, without a window.
#include <QTest>

#include "GuiTest.h"
#include "ui/dialog/AnchorLayout.h"

using merovin::ui::AnchorEntry;
using merovin::ui::AnchorKind;
using merovin::ui::AnchorList;
using merovin::ui::Rect;
// Checks AnchoredRect and AnchorList on bare rectangles and numbers. Q_DECLARE_METATYPE lets a
// Rect travel in a QVariant, which the "expected" column needs. QtTest fills a table from the slot
// ending in _data and runs the slot of the same name once per row. The other slots build an
// AnchorList, drive it through Add, Layout and Remove, and compare what Entries then holds.
Q_DECLARE_METATYPE(Rect)

namespace merovin::test {

class AnchorLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void EachKindFollowsTheWindow_data() {
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<Rect>("expected");
    // The control {10, 20, 110, 70} in a window that grew by (30, 40) to
    // 430 x 340.
    QTest::newRow("Fixed both") << 0 << 0 << 0.0 << Rect{10, 20, 110, 70};
    // The left and top edges stay while the far edges take the growth: 110 + 30 = 140 and 70 + 40
    // = 110.
    QTest::newRow("Stretch both") << 1 << 1 << 0.0 << Rect{10, 20, 140, 110};
    // Both edges of an axis shift alike, 10 + 30 = 40 and 110 + 30 = 140, so the control stays 100
    // x 50.
    QTest::newRow("Move both") << 2 << 2 << 0.0 << Rect{40, 60, 140, 110};
    QTest::newRow("Stretch, Fixed") << 1 << 0 << 0.0 << Rect{10, 20, 140, 70};
    QTest::newRow("Move, Fixed") << 2 << 0 << 0.0 << Rect{40, 20, 140, 70};
    // 430 x 1 / 2 = 215; 340 x 1 / 2 = 170; the extents stay.
    QTest::newRow("Proportional 1") << 3 << 3 << 1.0 << Rect{215, 170, 315, 220};
    // 430 x 0.5 / 1.5 = 143.33 and 340 / 3 = 113.33, truncated.
    QTest::newRow("Proportional 0.5") << 3 << 3 << 0.5 << Rect{143, 113, 243, 163};
    QTest::newRow("unknown kinds as Fixed") << 7 << -1 << 0.0 << Rect{10, 20, 110, 70};
  }
  void EachKindFollowsTheWindow() {
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(double, ratio);
    QFETCH(Rect, expected);
    // One ratio serves both axes, so a row's expected left and top differ only through 430 against
    // 340.
    AnchorEntry entry{1, static_cast<AnchorKind>(horizontal), static_cast<AnchorKind>(vertical),
                      Rect{10, 20, 110, 70}, false, ratio, ratio};
    const Rect got = ui::AnchoredRect(entry, 30, 40, 430, 340);
    QCOMPARE(got.left, expected.left);
    QCOMPARE(got.top, expected.top);
    QCOMPARE(got.right, expected.right);
    QCOMPARE(got.bottom, expected.bottom);
  }

  void ALayoutMovesOnlyChangedControlsAndAddsDifferences() {
    AnchorList list;
    list.Add({1, ui::Stretch, ui::Fixed, Rect{0, 0, 100, 20}, true, 0, 0});
    list.Add({2, ui::Move, ui::Move, Rect{90, 90, 100, 100}, false, 0, 0});
    // Only the height changes: the control fixed vertically is not moved.
    auto moves = list.Layout(100, 100, 100, 150);
    QCOMPARE(moves.size(), std::size_t{1});
    QCOMPARE(moves[0].nCtrlId, 2);
    // Height grew by 50: 90 + 50 = 140 and 100 + 50 = 150. The width did not change, so left and
    // right stay.
    QVERIFY((moves[0].rect == Rect{90, 140, 100, 150}));
    // Growing, shrinking back, and a minimise that keeps the size: every
    // control ends where it started.
    list.Layout(100, 150, 300, 400);
    // Each call starts from the size the last one ended on. The height changes add up to 50 + 250
    // - 300 = 0 and the widths to 200 - 200 = 0.
    list.Layout(300, 400, 100, 100);
    QVERIFY(list.Layout(100, 100, 100, 100).empty());
    QVERIFY((list.Entries()[0].rcCtrl == Rect{0, 0, 100, 20}));
    QVERIFY((list.Entries()[1].rcCtrl == Rect{90, 90, 100, 100}));
  }

  void RemoveTakesTheFirstEntryAndAddAppends() {
    AnchorList list;
    list.Add({1, ui::Fixed, ui::Fixed, {}, false, 0, 0});
    list.Add({2, ui::Fixed, ui::Fixed, {}, false, 0, 0});
    list.Add({1, ui::Move, ui::Move, {}, false, 0, 0});
    list.Remove(99);  // no entry: unchanged
    QCOMPARE(list.Entries().size(), std::size_t{3});
    // Two entries carry id 1. Only the first goes, so id 2 slides to index 0 and the Move entry is
    // left at index 1.
    list.Remove(1);
    QCOMPARE(list.Entries().size(), std::size_t{2});
    QCOMPARE(list.Entries()[0].nCtrlId, 2);
    QCOMPARE(list.Entries()[1].nAnchorH, ui::Move);
    list.Remove(2);
    list.Add({2, ui::Stretch, ui::Stretch, {}, true, 0, 0});
    QCOMPARE(list.Entries().back().nCtrlId, 2);
  }
};

MEROVIN_GUI_TEST(AnchorLayoutTest);

}  // namespace merovin::test

#include "anchor_layout_test.moc"
