#pragma once

// Card descriptions of the previous generation's range model: a rank character and a suit
// character, with the wildcard rank X and the suit letters A (any), S (suited) and O (offsuit).
// They are those of the current model (backend/range/cardAttributes.h), named here as well.

#include "backend/range/cardAttributes.h"

namespace backend::serialization::legacy {

using backend::range::CardAttributes;
using backend::range::generateRandomCardAttributes;
using backend::range::getDescriptionFromSuit;
using backend::range::getDescriptionFromValue;
using backend::range::getSuitFromDescription;
using backend::range::getValueFromDescription;
using backend::range::Suit;
using backend::range::Value;
// The enumerators as well.
using backend::range::SuitAny, backend::range::SuitDiamonds, backend::range::SuitHearts,
    backend::range::SuitSpades, backend::range::SuitClubs, backend::range::SuitSuited,
    backend::range::SuitOffsuit;
using backend::range::ValueA, backend::range::ValueK, backend::range::ValueQ,
    backend::range::ValueJ, backend::range::ValueT, backend::range::Value9, backend::range::Value8,
    backend::range::Value7, backend::range::Value6, backend::range::Value5, backend::range::Value4,
    backend::range::Value3, backend::range::Value2, backend::range::ValueX;

}  // namespace backend::serialization::legacy
