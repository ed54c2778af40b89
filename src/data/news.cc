#include "data/news.h"

#include "base/ending.h"
#include "base/numbers.h"
#include "data/player_file.h"
#include "platform/files.h"
#include "platform/lock_file.h"

namespace mox {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

std::string news_item_lines(const Text& text) {
  std::string lines = ("`.  " + text).str();
  lines += kLineEnd;
  lines += "`.                                `2-`0=`2-`0=`2-`0=`2-";
  lines += kLineEnd;
  return lines;
}

std::string mail_message_lines(const Text& sender, const Text& text) {
  std::string rule = "`0";
  for (int i = 0; i < 37; ++i)
    rule += "-=";
  rule += "-`2";
  std::string lines(kLineEnd);
  lines += ("`2Occurance while `0" + sender + "`2 was in `8G`4ravenholt").str();
  lines += kLineEnd;
  lines += rule;
  lines += kLineEnd;
  lines += ("`." + text).str();
  lines += kLineEnd;
  return lines;
}

namespace {

// An append is atomic on one machine only: on a network share two machines'
// appends can land at one offset. The lock is named after the plain name, so
// nodes agree on it whatever case the file arrived in.
void append_under_lock(const std::string& path, std::string_view bytes, bool create, Clock& clock) {
  FileLock lock(path, clock);
  lock.check_held();
  append_to_file(find_existing(path), bytes, create);
}

}  // namespace

void post_news(const std::string& host_dir, Clock& clock, const Text& text) {
  append_under_lock(host_dir + "lognow.txt", news_item_lines(text), false, clock);
}

void send_mail(const std::string& host_dir, const std::string& player_file, Clock& clock,
               const Text& sender, const Text& recipient, const Text& text) {
  const int32_t index = player_index(player_file, recipient, clock);
  if (index < 0) {
    // Mail to nobody would land in another player's mailbox; callers only name
    // players they found, so this is a record that vanished meanwhile.
    throw RuntimeError(error_code::kFileNotFound,
                       "mail to " + recipient.str() + ": not in " + player_file);
  }
  const std::string mailbox = host_dir + "mail" + int_to_text(index).str() + ".dat";
  append_under_lock(mailbox, mail_message_lines(sender, text), true, clock);
}

}  // namespace mox
