#pragma once
// The book a test program probes and edits on its own, with the openings mode its probes use and
// leave behind, as a search request and its result carry it for the window.
#include "engine/search/book.h"

namespace corvo {

struct BookUnderTest {
  OpeningBook book;
  int openingsMode = OPENINGS_BY_LEVEL;
  BookScratch scratch;
};

inline BookUnderTest& bookUnderTest() {
  static BookUnderTest* const b = new BookUnderTest;  // 770 KB, and alive until the program's end
  return *b;
}
inline OpeningBook& testBook() { return bookUnderTest().book; }

inline int probeBook(const MoveList& moves, int side, int moreRandom, BookProbe& out) {
  BookUnderTest& t = bookUnderTest();
  return t.book.probe(moves, side, moreRandom, t.openingsMode, out, t.scratch);
}

}  // namespace corvo
