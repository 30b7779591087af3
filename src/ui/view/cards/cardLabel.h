#pragma once

#include <QLabel>
#include <QString>

namespace ui {

// A label that shows one card image ("Ah", or CardFactory::RANDOM_CARD for the random card),
// drawn from its SVG file as large as fits the label at the card's proportion 5 : 7, centred.
// Anything that is not a card shows nothing.
class CardLabel : public QLabel {
    Q_OBJECT

public:
    explicit CardLabel(const QString& card = QString(), QWidget* parent = nullptr);

    void SetCard(const QString& card);
    QString GetCard() const { return card_; }

    // The rectangle the card is drawn into, for the label's current contents.
    QRect CardRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString card_;
};

}  // namespace ui
