// Range text and percentage-band widgets against the range's text and
// number-input models.

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/rangeStringOperations.h"
#include "support/qtTestMain.h"
#include "support/typedRangeForms.h"
#include "ui/model/handRange/handRangeNumberInputModel.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/view/cards/cardTextLine.h"
#include "ui/view/rangeInput/handRangeNumberWidgets.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeTree/noteDialog.h"

namespace {

// A small model of typed range text, independent of the reader: each hand token stands for the
// two-card hands its pattern matches, and a hand named at several weights ends at the highest.
struct RangeTextModelCard {
    int rank;  // 0 ("2") to 12 ("A")
    int suit;  // index in "dhsc"
};

const char* const kModelRanks = "23456789TJQKA";
const char* const kModelSuits = "dhsc";

std::vector<RangeTextModelCard> rangeTextModelDeck() {
    std::vector<RangeTextModelCard> deck;
    for (int rank = 0; rank < 13; ++rank) {
        for (int suit = 0; suit < 4; ++suit) deck.push_back({rank, suit});
    }
    return deck;
}

unsigned long long rangeTextModelMask(const RangeTextModelCard& a, const RangeTextModelCard& b) {
    const auto card = [](const RangeTextModelCard& c) {
        return backend::intensiveCalculations::getIndexByCards(
            std::string{kModelRanks[c.rank], kModelSuits[c.suit]});
    };
    return card(a) | card(b);
}

// A token of the model: a pattern over the two cards of a hand (rank -1 or suit -1: any), or a
// class: two ranks and whether suited (1), offsuit (0) or both (-1); pairs plus from a rank.
struct RangeTextModelToken {
    std::string written;
    bool readable = true;
    std::vector<unsigned long long> hands;
};

class RangeTextModelGenerator {
public:
    explicit RangeTextModelGenerator(unsigned seed) : random(seed) {}

    RangeTextModelToken token() {
        const int kind = pick(0, 9);
        if (kind == 9) return unreadable();
        const int high = pick(1, 12);
        const int low = pick(0, high - 1);
        RangeTextModelToken t;
        if (kind <= 1) {  // pair, or pair plus
            const int rank = pick(0, 12);
            t.written = std::string{rankLetter(rank), rankLetter(rank)};
            const bool plus = kind == 1;
            if (plus) t.written += '+';
            addHands(t, [&](const RangeTextModelCard& a, const RangeTextModelCard& b) {
                return a.rank == b.rank && (plus ? a.rank >= rank : a.rank == rank);
            });
            return t;
        }
        if (kind <= 4) {                  // class: suited, offsuit or both, either rank first
            const int suited = kind - 3;  // -1 both, 0 offsuit, 1 suited
            const bool swap = pick(0, 1) == 1;
            t.written = std::string{rankLetter(swap ? low : high), rankLetter(swap ? high : low)};
            if (suited >= 0) t.written += classLetter(suited == 1);
            addHands(t, [&](const RangeTextModelCard& a, const RangeTextModelCard& b) {
                const bool ranks =
                    (a.rank == high && b.rank == low) || (a.rank == low && b.rank == high);
                return ranks && (suited < 0 || (a.suit == b.suit) == (suited == 1));
            });
            return t;
        }
        // An explicit hand, any card of it possibly a wildcard in rank or suit.
        const int r1 = pick(0, 3) == 0 ? -1 : pick(0, 12);
        const int s1 = pick(0, 3) == 0 ? -1 : pick(0, 3);
        const int r2 = pick(0, 3) == 0 ? -1 : pick(0, 12);
        const int s2 = pick(0, 3) == 0 ? -1 : pick(0, 3);
        t.written = std::string{rankOrWildcard(r1), suitOrWildcard(s1), rankOrWildcard(r2),
                                suitOrWildcard(s2)};
        if (r1 >= 0 && r1 == r2 && s1 >= 0 && s1 == s2) {
            t.readable = false;  // one card twice
            return t;
        }
        const auto matches = [](const RangeTextModelCard& c, int rank, int suit) {
            return (rank < 0 || c.rank == rank) && (suit < 0 || c.suit == suit);
        };
        addHands(t, [&](const RangeTextModelCard& a, const RangeTextModelCard& b) {
            return (matches(a, r1, s1) && matches(b, r2, s2)) ||
                   (matches(b, r1, s1) && matches(a, r2, s2));
        });
        return t;
    }

    // A weight in thousandths and its tag text (percent) or fraction.
    int weight() { return pick(0, 4) == 0 ? 1000 : pick(1, 1000); }
    static std::string tagText(int weight) {
        return std::to_string(weight / 10) +
               (weight % 10 != 0 ? "." + std::to_string(weight % 10) : std::string());
    }
    static std::string fractionText(int weight) {
        if (weight == 1000) return "1";
        return "0." + std::to_string(1000 + weight).substr(1);
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

private:
    RangeTextModelToken unreadable() {
        // The keyword and percentages are read only whole (as the whole text, or a number and its
        // "%"): beside other pieces or with more after the sign they are left out.
        static const std::vector<std::string> words = {"ZZ",      "AKz", "Q",     "AAs",
                                                       "K9s-QJs", "x9",  "rnd",   "random",
                                                       "rand",    "RND", "5%AKs", "0%jj-44"};
        RangeTextModelToken t;
        t.written = words[static_cast<std::size_t>(pick(0, static_cast<int>(words.size()) - 1))];
        t.readable = false;
        return t;
    }
    template <typename Matches>
    void addHands(RangeTextModelToken& t, Matches&& matches) {
        const std::vector<RangeTextModelCard> deck = rangeTextModelDeck();
        for (std::size_t i = 0; i < deck.size(); ++i) {
            for (std::size_t j = i + 1; j < deck.size(); ++j) {
                if (matches(deck[i], deck[j]))
                    t.hands.push_back(rangeTextModelMask(deck[i], deck[j]));
            }
        }
    }
    char rankLetter(int rank) {
        const char letter = kModelRanks[rank];
        return letter >= 'A' && pick(0, 2) == 0 ? static_cast<char>(letter - 'A' + 'a') : letter;
    }
    char classLetter(bool suited) {
        const char letter = suited ? 's' : 'o';
        return pick(0, 2) == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    char rankOrWildcard(int rank) {
        if (rank >= 0) return rankLetter(rank);
        return pick(0, 1) == 0 ? 'x' : 'X';
    }
    char suitOrWildcard(int suit) {
        const char letter = suit >= 0 ? kModelSuits[suit] : 'x';
        return pick(0, 2) == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
    }

    std::mt19937 random;
};

// One random text of the given form (0 hand list, 1 tags, 2 fractions, 3 mixture) with what the
// model reads of it: each hand's weight and the pieces left out.
struct RangeTextModelCase {
    std::string text;
    std::map<unsigned long long, int> weights;
    std::vector<std::string> unreadable;
    // The weights below full weight that the text gives a piece or a tag it reads the weight of.
    std::set<int> weightsGiven;
};

RangeTextModelCase randomRangeText(RangeTextModelGenerator& generator, int form) {
    RangeTextModelCase c;
    auto separate = [&] {
        if (!c.text.empty() && c.text.back() != ']')
            c.text += generator.pick(0, 3) == 0 ? ", " : ",";
    };
    auto take = [&](const RangeTextModelToken& t, int weight, const std::string& written) {
        if (!t.readable) {
            c.unreadable.push_back(written);
            return;
        }
        for (const auto hand : t.hands) c.weights[hand] = std::max(c.weights[hand], weight);
    };
    const int pieces = generator.pick(1, 6);
    for (int i = 0; i < pieces; ++i) {
        const int kind = form == 3 ? generator.pick(0, 2) : form;
        if (kind == 0) {
            separate();
            const RangeTextModelToken t = generator.token();
            c.text += t.written;
            take(t, 1000, t.written);
        } else if (kind == 1) {
            separate();
            const int weight = generator.weight();
            const bool above = generator.pick(0, 19) == 0;
            const std::string tag = above ? "150" : RangeTextModelGenerator::tagText(weight);
            std::string group = "[" + tag + "]";
            std::vector<RangeTextModelToken> tokens;
            const int count = generator.pick(1, 3);
            for (int k = 0; k < count; ++k) {
                tokens.push_back(generator.token());
                group += (k > 0 ? "," : "") + tokens.back().written;
            }
            group += "[/" + tag + "]";
            c.text += group;
            if (above) {
                c.unreadable.push_back(group);
            } else {
                if (weight < 1000) c.weightsGiven.insert(weight);
                for (const auto& t : tokens) take(t, weight, t.written);
            }
        } else {
            separate();
            const RangeTextModelToken t = generator.token();
            const int weight = generator.weight();
            const bool badWeight = generator.pick(0, 19) == 0;
            const std::string written =
                t.written + ":" +
                (badWeight ? "1.5" : RangeTextModelGenerator::fractionText(weight));
            c.text += written;
            if (badWeight) {
                c.unreadable.push_back(written);
            } else {
                if (weight < 1000) c.weightsGiven.insert(weight);
                take(t, weight, written);
            }
        }
    }
    // The keyword as the whole text stands for every hand.
    std::string whole = c.text;
    whole.erase(std::remove(whole.begin(), whole.end(), ' '), whole.end());
    if (whole == "rnd" || whole == "random" || whole == "rand") {
        c.unreadable.clear();
        for (std::size_t i = 0; i < 52; ++i) {
            for (std::size_t j = i + 1; j < 52; ++j) c.weights[(1ULL << i) | (1ULL << j)] = 1000;
        }
    }
    return c;
}

// A piece as the reader's message names it: a long one by its beginning.
QString rangeTextNamedPiece(const std::string& piece) {
    QString named = QString::fromStdString(piece);
    if (named.size() > 24) named = named.left(23) + QChar(0x2026);
    return named;
}

}  // namespace

class RangeTextNumberWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void lineSubmitsOnReturnAlwaysAndOnFocusLossAfterAChange() {
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeLine line;
        line.SetModel(&model);
        QWidget other;
        QSignalSpy submitted(&line, &ui::HandRangeLine::changedTextSubmitted);
        line.QLineEdit::setText("QQ+");
        QTest::keyClick(&line, Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        const QString canonical = model.GetText();
        QCOMPARE(line.text(), canonical);
        QTest::keyClick(&line, Qt::Key_Return);  // unchanged: still submitted
        QCOMPARE(submitted.count(), 2);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&line, &out);  // unchanged: nothing
        QCOMPARE(submitted.count(), 2);
        line.QLineEdit::setText("KK, AA");
        QApplication::sendEvent(&line, &out);
        QCOMPARE(submitted.count(), 3);
        QCOMPARE(line.text(), model.GetText());
        QVERIFY(line.text() != "KK, AA");  // the model's own text is shown
    }

    // A text the reader cannot read whole is taken as before, but the field shows a red frame
    // and the reader's message naming the piece, until a text is read whole.
    void unreadableTextIsShown_data() {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("piece");
        for (bool multi : {false, true}) {
            const char* field = multi ? "box: " : "line: ";
            QTest::newRow(qPrintable(QString(field) + "garbage")) << multi << "AKs,,,++[["
                                                                  << "++[[";
            QTest::newRow(qPrintable(QString(field) + "broken tag")) << multi << "[50]AA[/5]"
                                                                     << "[50]AA[/5]";
            QTest::newRow(qPrintable(QString(field) + "weight 0")) << multi << "[0]KK[/0]"
                                                                   << "[0]KK[/0]";
            QTest::newRow(qPrintable(QString(field) + "dropped token")) << multi << "AKs,XYZ,QQ"
                                                                        << "XYZ";
        }
    }
    void unreadableTextIsShown() {
        QFETCH(bool, multiLine);
        QFETCH(QString, typed);
        QFETCH(QString, piece);
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeLine line;
        ui::HandRangeMultiLine box;
        QWidget* field = multiLine ? static_cast<QWidget*>(&box) : &line;
        line.SetModel(&model);
        box.SetModel(&model);
        const auto submit = [&](const QString& text) {
            if (multiLine) {
                box.setPlainText(text);
                QTest::keyClick(&box, Qt::Key_Return);
            } else {
                line.QLineEdit::setText(text);
                QTest::keyClick(&line, Qt::Key_Return);
            }
        };
        submit("QQ+");
        QVERIFY(!field->property("unreadText").toBool());
        submit(typed);
        QVERIFY(field->property("unreadText").toBool());
        QVERIFY2(field->toolTip().contains("\"" + piece + "\""), qPrintable(field->toolTip()));
        QCOMPARE(model.GetReadingProblem(), field->toolTip());
        // Leaving the field with what it shows now is no new edit: the mark stays.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
        QVERIFY(field->property("unreadText").toBool());
        submit("AKs,QQ");
        QVERIFY(!field->property("unreadText").toBool());
        QCOMPARE(field->toolTip(), QString());
        QCOMPARE(model.GetReadingProblem(), QString());
    }

    // A text of which nothing can be read changes nothing: the range stays, the field keeps the
    // text with its frame and names the pieces, until the range's text replaces it.
    void nothingReadableKeepsTheRange_data() {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("pieces");
        std::vector<testSupport::UnreadableRangeText> shapes = testSupport::unreadableRangeTexts();
        shapes.push_back({"[0]KK[/0]", {"[0]KK[/0]"}});
        for (bool multi : {false, true}) {
            for (const auto& shape : shapes) {
                QStringList pieces;
                for (const std::string& piece : shape.unreadable)
                    pieces << rangeTextNamedPiece(piece);
                const QString typed = QString::fromStdString(shape.typed);
                QTest::newRow(qPrintable(QString(multi ? "box: " : "line: ") + typed.left(20)))
                    << multi << typed << pieces;
            }
        }
    }
    void nothingReadableKeepsTheRange() {
        QFETCH(bool, multiLine);
        QFETCH(QString, typed);
        QFETCH(QStringList, pieces);
        backend::range::HandRange range;
        backend::range::HandRangeStringManipulator(range).SetRangeByTechnicalString(
            "[50.0]AKs[/50.0][100.0]QQ[/100.0]");
        const backend::range::HandRange before = range;
        ui::HandRangeTextModel model(&range);
        const QString rangeText = model.GetText();
        ui::HandRangeLine line;
        ui::HandRangeMultiLine box;
        QWidget* field = multiLine ? static_cast<QWidget*>(&box) : &line;
        line.SetModel(&model);
        box.SetModel(&model);
        const auto shown = [&] { return multiLine ? box.toPlainText() : line.text(); };
        QSignalSpy submitted(&line, &ui::HandRangeLine::changedTextSubmitted);
        QSignalSpy boxSubmitted(&box, &ui::HandRangeMultiLine::changedTextSubmitted);
        QSignalSpy textChanged(&model, &ui::HandRangeTextModel::textChanged);
        // A field holds its text up to its bound.
        if (multiLine) {
            box.setPlainText(typed);
        } else {
            line.QLineEdit::setText(typed);
        }
        const QString entered = shown();
        QVERIFY(typed.startsWith(entered));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(range == before);
        QCOMPARE(model.GetText(), rangeText);
        QVERIFY(model.WasNothingRead());
        QCOMPARE(shown(), entered);
        QCOMPARE(submitted.count() + boxSubmitted.count(), 0);
        QCOMPARE(textChanged.count(), 0);
        QVERIFY(field->property("unreadText").toBool());
        const QString tip = field->toolTip();
        for (const QString& piece : pieces)
            QVERIFY2(tip.contains("\"" + piece + "\""), qPrintable(tip.left(300)));
        QCOMPARE(tip.count('"'), 2 * pieces.size());
        QVERIFY2(tip.contains("stays as it was"), qPrintable(tip.left(300)));
        // Leaving the field submits the same text again: still nothing changes.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
        QVERIFY(range == before);
        QCOMPARE(shown(), entered);
        QVERIFY(field->property("unreadText").toBool());
        // The range changed elsewhere: its text replaces the typed one, and the mark goes.
        backend::range::HandRangeStringManipulator(range).SetRangeByUserString("JJ");
        model.UpdateTextByRange();
        QCOMPARE(shown(), QString("JJ"));
        QVERIFY(!field->property("unreadText").toBool());
        QCOMPARE(field->toolTip(), QString());
    }

    // Every typed form, through the line and Return: the range holds every readable hand at its
    // weight, and the tip names exactly the pieces left out.
    void everyTypedFormIsReadWholeThroughTheLine_data() {
        QTest::addColumn<int>("row");
        const auto forms = testSupport::typedRangeForms();
        for (std::size_t i = 0; i < forms.size(); ++i)
            QTest::newRow(forms[i].name.c_str()) << static_cast<int>(i);
    }
    void everyTypedFormIsReadWholeThroughTheLine() {
        QFETCH(int, row);
        const testSupport::TypedRangeForm form =
            testSupport::typedRangeForms()[static_cast<std::size_t>(row)];
        backend::range::HandRange expected;
        backend::range::HandRangeStringManipulator(expected).SetRangeByTechnicalString(
            form.technical);
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeLine line;
        line.SetModel(&model);
        line.QLineEdit::setText(QString::fromStdString(form.typed));
        QTest::keyClick(&line, Qt::Key_Return);
        int differing = 0;
        for (const auto& a : rangeTextModelDeck()) {
            for (const auto& b : rangeTextModelDeck()) {
                if (a.rank * 4 + a.suit >= b.rank * 4 + b.suit) continue;
                const auto hand = rangeTextModelMask(a, b);
                if (range.GetWeightOfHand(hand) != expected.GetWeightOfHand(hand)) ++differing;
            }
        }
        QVERIFY2(differing == 0, qPrintable(model.GetText()));
        const QString tip = line.toolTip();
        QCOMPARE(line.property("unreadText").toBool(), !form.unreadable.empty());
        for (const std::string& piece : form.unreadable)
            QVERIFY2(tip.contains("\"" + QString::fromStdString(piece) + "\""), qPrintable(tip));
        QCOMPARE(tip.count('"'), 2 * static_cast<int>(form.unreadable.size()));
    }

    // Random texts of every form read through the range line's model against the independent
    // model: the same weight for every hand, and the same pieces named.
    void randomTextsOfEveryFormAgainstAModel() {
        RangeTextModelGenerator generator(20261217);
        std::map<unsigned long long, int> startWeights;
        const std::vector<RangeTextModelCard> deck = rangeTextModelDeck();
        std::vector<unsigned long long> allHands;
        for (std::size_t i = 0; i < deck.size(); ++i) {
            for (std::size_t j = i + 1; j < deck.size(); ++j)
                allHands.push_back(rangeTextModelMask(deck[i], deck[j]));
        }
        // A text the model reads no hand of leaves the range as it was.
        backend::range::HandRange start;
        backend::range::HandRangeStringManipulator(start).SetRangeByTechnicalString(
            "[50.0]AKs[/50.0][100.0]QQ[/100.0]");
        for (const auto hand : allHands) {
            if (start.GetWeightOfHand(hand) != 0) startWeights[hand] = start.GetWeightOfHand(hand);
        }
        for (int round = 0; round < 3000; ++round) {
            const RangeTextModelCase c = randomRangeText(generator, round % 4);
            const bool nothingRead = c.weights.empty() && !c.unreadable.empty();
            const std::map<unsigned long long, int>& weights =
                nothingRead ? startWeights : c.weights;
            backend::range::HandRange range = start;
            ui::HandRangeTextModel model(&range);
            model.SetText(QString::fromStdString(c.text));
            QCOMPARE(model.WasNothingRead(), nothingRead);
            // The library reads the text as the line does, and the weight-group count counts the
            // weights the model sees given.
            backend::range::HandRange library = start;
            backend::range::HandRangeStringManipulator(library).SetRangeByUserString(c.text);
            QCOMPARE(backend::range::rangeStringOperations::weightGroupsOfRangeText(c.text),
                     static_cast<std::int64_t>(c.weightsGiven.size() + 1));
            for (const auto hand : allHands) {
                const auto it = weights.find(hand);
                const int expected = it != weights.end() ? it->second : 0;
                if (library.GetWeightOfHand(hand) != expected)
                    QFAIL(qPrintable(QString::fromStdString("library: " + c.text)));
                if (range.GetWeightOfHand(hand) != expected) {
                    QFAIL(qPrintable(QString("%1: %2 held at %3, the model says %4")
                                         .arg(QString::fromStdString(c.text))
                                         .arg(QString::fromStdString(
                                             backend::intensiveCalculations::getHandByIndex(hand)))
                                         .arg(range.GetWeightOfHand(hand))
                                         .arg(expected)));
                }
            }
            const QString problem = model.GetReadingProblem();
            for (const std::string& piece : c.unreadable) {
                QVERIFY2(problem.contains("\"" + rangeTextNamedPiece(piece) + "\""),
                         qPrintable(QString::fromStdString(c.text) + " | " + problem));
            }
            QVERIFY2(problem.count('"') ==
                         2 * static_cast<int>(std::min<std::size_t>(c.unreadable.size(), 5)),
                     qPrintable(QString::fromStdString(c.text) + " | " + problem));
        }
    }

    // Every number of range text is a plain decimal, a band reads either way round, a band of
    // no class and a piece with more after its fraction are named: through the range line and
    // Return, each text against a starting range (unchanged and named, or read and named), and
    // the library reads it the same.
    void numbersInRangeTextThroughTheLine_data() {
        QTest::addColumn<int>("row");
        const auto rows = testSupport::numberRangeTexts();
        for (std::size_t i = 0; i < rows.size(); ++i)
            QTest::newRow(rows[i].typed.c_str()) << static_cast<int>(i);
    }
    void numbersInRangeTextThroughTheLine() {
        QFETCH(int, row);
        const testSupport::NumberRangeText number =
            testSupport::numberRangeTexts()[static_cast<std::size_t>(row)];
        backend::range::HandRange start;
        backend::range::HandRangeStringManipulator(start).SetRangeByTechnicalString(
            "[50.0]AKs[/50.0][100.0]QQ,KK,AA[/100.0]");
        const std::string technical = testSupport::numberRangeTextTechnical(number);
        backend::range::HandRange expected = start;
        if (!technical.empty()) {
            expected = backend::range::HandRange();
            backend::range::HandRangeStringManipulator(expected).SetRangeByTechnicalString(
                technical);
        }
        backend::range::HandRange range = start;
        ui::HandRangeTextModel model(&range);
        const QString startText = model.GetText();
        ui::HandRangeLine line;
        line.SetModel(&model);
        QSignalSpy submitted(&line, &ui::HandRangeLine::changedTextSubmitted);
        const QString typed = QString::fromStdString(number.typed);
        line.QLineEdit::setText(typed);
        QTest::keyClick(&line, Qt::Key_Return);
        backend::range::HandRange library = start;
        backend::range::HandRangeStringManipulator(library).SetRangeByUserString(number.typed);
        int differing = 0;
        int differingFromLibrary = 0;
        for (const auto& a : rangeTextModelDeck()) {
            for (const auto& b : rangeTextModelDeck()) {
                if (a.rank * 4 + a.suit >= b.rank * 4 + b.suit) continue;
                const auto hand = rangeTextModelMask(a, b);
                if (range.GetWeightOfHand(hand) != expected.GetWeightOfHand(hand)) ++differing;
                if (library.GetWeightOfHand(hand) != range.GetWeightOfHand(hand))
                    ++differingFromLibrary;
            }
        }
        QVERIFY2(differing == 0, qPrintable(model.GetText()));
        QVERIFY2(differingFromLibrary == 0, qPrintable(model.GetText()));
        const bool nothingRead = technical.empty();
        QCOMPARE(model.WasNothingRead(), nothingRead);
        if (nothingRead) {
            QVERIFY(range == start);
            QCOMPARE(model.GetText(), startText);
            QCOMPARE(line.text(), typed);  // the typed text stays to be mended
            QCOMPARE(submitted.count(), 0);
        } else {
            QCOMPARE(line.text(), model.GetText());
        }
        const QString tip = line.toolTip();
        QCOMPARE(line.property("unreadText").toBool(), !number.named.empty());
        for (const std::string& piece : number.named)
            QVERIFY2(tip.contains("\"" + QString::fromStdString(piece) + "\""), qPrintable(tip));
        QCOMPARE(tip.count('"'), 2 * static_cast<int>(number.named.size()));
        if (!number.named.empty()) QCOMPARE(tip.contains("stays as it was"), nothingRead);
    }

    // The tip names a long piece by its beginning, and never cuts a character as the user sees
    // it: an emoji (a surrogate pair, or several code points joined), a letter with a combining
    // mark.
    void tipNeverCutsACharacter_data() {
        QTest::addColumn<QString>("character");
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("joined emoji")
            << QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");
        QTest::newRow("flag") << QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
        QTest::newRow("combining mark") << QString::fromUtf8("e\xCC\x81");
    }
    void tipNeverCutsACharacter() {
        QFETCH(QString, character);
        for (int before = 18; before <= 26; ++before) {
            const QString piece = QString(before, 'Z') + character + QString(6, 'Z');
            backend::range::HandRange range;
            backend::range::HandRangeStringManipulator(range).SetRangeByTechnicalString("AA");
            ui::HandRangeTextModel model(&range);
            model.SetText(piece);
            QVERIFY(model.WasNothingRead());
            const QString tip = model.GetReadingProblem();
            const int open = tip.indexOf('"');
            const int close = tip.indexOf('"', open + 1);
            QVERIFY2(open >= 0 && close > open, qPrintable(tip));
            QString named = tip.mid(open + 1, close - open - 1);
            const bool cut = named.endsWith(QChar(0x2026));
            if (cut) named.chop(1);
            QVERIFY2(piece.startsWith(named), qPrintable(tip));
            // The named part ends where the piece has a boundary between characters.
            QVERIFY2(named.size() <= before || named.size() >= before + character.size(),
                     qPrintable(QString("%1 of %2").arg(named.size()).arg(before)));
            QCOMPARE(cut, named.size() < piece.size());
            QVERIFY(named.size() >= 23 || !cut);
        }
    }

    void multiLineReturnSubmitsKeypadEnterBreaksTheLine() {
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeMultiLine box;
        box.SetModel(&model);
        QSignalSpy submitted(&box, &ui::HandRangeMultiLine::changedTextSubmitted);
        box.setPlainText("AA");
        QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(submitted.count(), 0);
        QVERIFY(box.toPlainText().contains('\n'));
        box.setPlainText("AA,KK");
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(box.toPlainText(), model.GetText());
        QCOMPARE(box.textCursor().position(), box.toPlainText().size());
        QTest::keyClick(&box, Qt::Key_Return);  // nothing changed: nothing submitted
        QCOMPARE(submitted.count(), 1);
    }

    // The box sets its text once per submission of its own, to the model's text: the model's echo
    // of the typed text, replaced at once, is not laid out first (the layout of one long paragraph
    // takes seconds). A submission from another field reaches the box as before.
    void multiLineSetsItsTextOncePerSubmission() {
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeMultiLine box;
        ui::HandRangeLine line;
        box.SetModel(&model);
        line.SetModel(&model);
        box.setPlainText("KK , AA");
        QSignalSpy echoes(&model, &ui::HandRangeTextModel::textChanged);
        QSignalSpy shown(&box, &QTextEdit::textChanged);
        QTest::keyClick(&box, Qt::Key_Return);
        // The model did echo a text of its own making, other than the one it keeps.
        QCOMPARE(echoes.count(), 1);
        QVERIFY(echoes.at(0).at(0).toString() != model.GetText());
        QVERIFY(echoes.at(0).at(0).toString() != "KK , AA");
        QCOMPARE(shown.count(), 1);
        QCOMPARE(box.toPlainText(), model.GetText());
        QCOMPARE(line.text(), echoes.at(0).at(0).toString());

        line.QLineEdit::setText("QQ");
        QTest::keyClick(&line, Qt::Key_Return);
        QCOMPARE(box.toPlainText(), echoes.last().at(0).toString());
        QCOMPARE(shown.count(), 2);
    }

    // Every text box that takes a paste keeps its kind's bound: a paste beyond the room left is
    // cut to it and the box says so (its tool tip names the bound), and typing at the bound adds
    // nothing.
    void boxesKeepTheirBoundOnPaste_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("kept");  // the box's text before the paste
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("message");
        const QString range =
            "A range text is longer than 50,000 characters. The text was cut at "
            "50,000 characters.";
        QTest::newRow("range box") << "range box"
                                   << "" << 50000 << range;
        QTest::newRow("range box with a text") << "range box"
                                               << "QQ+, " << 50000 << range;
        QTest::newRow("range line") << "range line"
                                    << "QQ+, " << 50000 << range;
        QTest::newRow("board line")
            << "card line"
            << "" << 1000
            << "A card text is longer than 1,000 characters. The text was cut at 1,000 "
               "characters.";
        QTest::newRow("note box")
            << "note box"
            << "a note: " << 10000
            << "A note is longer than 10,000 characters. The text was cut at 10,000 characters.";
    }
    void boxesKeepTheirBoundOnPaste() {
        QFETCH(QString, box);
        QFETCH(QString, kept);
        QFETCH(int, bound);
        QFETCH(QString, message);
        std::unique_ptr<QWidget> owner;
        QLineEdit* line = nullptr;
        QTextEdit* edit = nullptr;
        if (box == "range box") {
            owner = std::make_unique<ui::HandRangeMultiLine>();
            edit = static_cast<QTextEdit*>(owner.get());
        } else if (box == "range line") {
            owner = std::make_unique<ui::HandRangeLine>();
            line = static_cast<QLineEdit*>(owner.get());
        } else if (box == "card line") {
            owner = std::make_unique<ui::CardTextLine>();
            line = static_cast<QLineEdit*>(owner.get());
        } else {
            auto dialog = std::make_unique<ui::NoteDialog>(nullptr);
            edit = dialog->GetEditor();
            owner = std::move(dialog);
        }
        const auto text = [&] { return line != nullptr ? line->text() : edit->toPlainText(); };
        QWidget* field = line != nullptr ? static_cast<QWidget*>(line) : edit;
        if (line != nullptr) {
            line->setText(kept);
        } else {
            edit->setPlainText(kept);
            edit->moveCursor(QTextCursor::End);
        }
        // Four times the bound, one paragraph without a blank.
        const QString pasted = QString("AKs,").repeated(bound);
        QApplication::clipboard()->setText(pasted);
        if (line != nullptr)
            line->paste();
        else
            edit->paste();
        QCOMPARE(text().size(), bound);
        QCOMPARE(text(), kept + pasted.left(bound - kept.size()));
        QCOMPARE(field->toolTip(), message);
        field->setToolTip(QString());
        QTest::keyClick(field, Qt::Key_X);
        QCOMPARE(text().size(), bound);
        QCOMPARE(field->toolTip(), message);
        QApplication::clipboard()->clear();
    }

    void bandFollowsTheModelEverywhere() {
        backend::range::HandRange range;
        ui::HandRangeNumberInputModel model(&range);
        ui::HandRangeNumberInput lower(ui::HandRangeNumberInput::Lower);
        ui::HandRangeNumberInput upper(ui::HandRangeNumberInput::Upper);
        ui::HandRangeInputSlider slider;
        lower.SetModel(&model);
        upper.SetModel(&model);
        slider.SetModel(&model);
        QCOMPARE(slider.maximum(), 1000);
        QCOMPARE(slider.tickInterval(), 50);
        model.SetUpperPercentage(0.5);
        model.SetLowerPercentage(0.1234);
        QCOMPARE(slider.lowerValue(), 123);
        QCOMPARE(slider.upperValue(), 500);
        QCOMPARE(upper.value(), 50.0);
        // A handle dragged to 250 sets the fraction while it moves.
        emit slider.lowerPositionChanged(250);
        QCOMPARE(model.GetLowerPercentage(), 0.25);
        QCOMPARE(lower.value(), 25.0);
        // Lower above upper drags the upper bound along; every widget follows.
        upper.setValue(40);
        lower.setValue(60);
        QCOMPARE(model.GetUpperPercentage(), 0.6);
        QCOMPARE(upper.value(), 60.0);
        QCOMPARE(slider.lowerValue(), 600);
        QCOMPARE(slider.upperValue(), 600);
    }

    void settersOfTheSpanSliderEmitNoPositionSignal() {
        ui::HandRangeInputSlider slider;
        QSignalSpy lowerMoved(&slider, &ui::SpanSlider::lowerPositionChanged);
        QSignalSpy upperMoved(&slider, &ui::SpanSlider::upperPositionChanged);
        slider.setUpperValue(700);
        slider.setLowerValue(800);  // never crossing: the upper handle goes along
        QCOMPARE(slider.upperValue(), 800);
        QVERIFY(slider.lowerValue() <= slider.upperValue());
        QCOMPARE(lowerMoved.count() + upperMoved.count(), 0);
    }
};

CORVANE_QTEST_MAIN(RangeTextNumberWidgetsTest)
#include "rangeTextNumberWidgetsTest.moc"
