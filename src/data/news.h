// The host's daily news (lognow.txt) and the players' mailboxes (mail<N>.dat).
// The module only appends; each item or message goes out in one write, under
// the file's lock (lognow.txX, mail<N>.daX) and closed before the lock goes,
// so items of two nodes never mix or overwrite each other, also when the
// nodes run on several machines sharing the board over a network.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "platform/clock.h"

namespace mox {

// The two lines of one news item, CR LF ended.
std::string news_item_lines(const Text& text);

// The four lines of one message from `sender`, CR LF ended.
std::string mail_message_lines(const Text& sender, const Text& text);

// Appends an item to host_dir + "lognow.txt", which the host must have created.
void post_news(const std::string& host_dir, Clock& clock, const Text& text);

// Appends a message to the mailbox of the player named `recipient`, creating
// the mailbox when it does not exist yet.
void send_mail(const std::string& host_dir, const std::string& player_file, Clock& clock,
               const Text& sender, const Text& recipient, const Text& text);

}  // namespace mox
