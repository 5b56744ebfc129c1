#include "support/ui_services.h"

namespace brimtal {

namespace {
UiServices* installed = nullptr;
}

unsigned UiServices::RegisterClipboardFormat(const std::string& name) {
  // Registered formats are numbered from 0xC000 up, as on the desktop systems that have them.
  auto found = formats_.find(name);
  if (found != formats_.end()) return found->second;
  unsigned number = 0xC000u + static_cast<unsigned>(formats_.size());
  formats_.emplace(name, number);
  return number;
}

UiServices& CurrentUiServices() {
  static UiServices plain;
  return installed ? *installed : plain;
}

void SetUiServices(UiServices* services) { installed = services; }

}  // namespace brimtal
