#pragma once

// The one place that includes the XML library. Every document carries a static pool inside the
// object; the library's default (64 KB) would make each stored memento that large, so the pools
// are a few KB here and grow from the heap as needed.

#ifdef RAPIDXML_HPP_INCLUDED
#error "include rapidxml only through backend/serialization/rapidXml.h"
#endif

#define RAPIDXML_STATIC_POOL_SIZE (2 * 1024)
#define RAPIDXML_DYNAMIC_POOL_SIZE (4 * 1024)

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>
