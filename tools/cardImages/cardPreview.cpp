// Shows the card pieces in a window, for looking at them by eye.
//
//   cardPreview board    the board panel with the flop AhKd7c, the turn 2s and Qs dead
//   cardPreview strips   all 53 card images as strips at widths 20 and 40

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/view/cards/cardFactory.h"
#include "ui/view/cards/cardWidgetViewController.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool board = argc > 1 && std::strcmp(argv[1], "board") == 0;
    const bool strips = argc > 1 && std::strcmp(argv[1], "strips") == 0;
    if (!board && !strips) {
        std::fprintf(stderr, "usage: cardPreview board|strips\n");
        return 2;
    }

    ui::CardSelectionTableModel model;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    if (board) {
        window.setWindowTitle(QStringLiteral("Board and dead cards"));
        model.SetBoardCards(QStringLiteral("AhKd7c2s"));
        model.SetDeadcards(QStringLiteral("Qs"));
        layout->addWidget(new ui::CardWidgetViewController(model));
        window.resize(560, 300);
    } else {
        window.setWindowTitle(QStringLiteral("Card strips"));
        static ui::CardFactory factory;
        for (int width : {20, 40}) {
            for (const char* suit : {"d", "h", "s", "c"}) {
                QString cards;
                for (const char* rank :
                     {"A", "K", "Q", "J", "T", "9", "8", "7", "6", "5", "4", "3", "2"})
                    cards += QString::fromLatin1(rank) + QString::fromLatin1(suit);
                if (*suit == 'c') cards += ui::CardFactory::RANDOM_CARD;
                auto* label = new QLabel;
                label->setPixmap(factory.CreateCardsPixmap(cards, width, true, -1, -1));
                layout->addWidget(label);
            }
        }
    }
    window.show();
    return application.exec();
}
