#include "core/files/ReadersWriterLock.h"

namespace Qelvane {

TReadersWriterLock::TReadersWriterLock() : Entry(1, 1), Room(1, 1) {}

void TReadersWriterLock::EnterReader() {
  Entry.Wait();
  if (ReaderCount == 0) {
    Room.Wait();
  }
  ++ReaderCount;
  Entry.Release();
}

void TReadersWriterLock::LeaveReader() {
  Entry.Wait();
  if (ReaderCount == 1) {
    Room.Release();
  }
  --ReaderCount;
  Entry.Release();
}

void TReadersWriterLock::EnterWriter() {
  Room.Wait();
}

void TReadersWriterLock::LeaveWriter() {
  Room.Release();
}

} // namespace Qelvane
