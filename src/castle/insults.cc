/*
 * Builds an insult from a template in the insult file and posts it to the news about a named
 * victim.
 */
#include "castle/insults.h"

#include <string>

#include "base/numbers.h"
#include "data/insult_file.h"
#include "data/news.h"

namespace mox {

Text insult_line(std::string_view insult_template, const Text& name) {
  const std::size_t star = insult_template.find('*');
  // Only the first star is replaced, e.g. "* smells" with the name Bob gives "Bob smells".
  if (star == std::string_view::npos) return Text(insult_template);
  return Text(insult_template.substr(0, star)) + name.view() + insult_template.substr(star + 1);
}

void post_insult(Visit& visit, const Text& victim) {
  const InsultFile insults = read_insults(visit.module_dir);
  // One of the N templates; past the end of the file it is empty.
  const std::size_t k = std::size_t{visit.random(wrap_u16(insults.count))};
  const Text chosen = without_control_bytes(
      k < insults.templates.size() ? std::string_view(insults.templates[k]) : "");
  post_news(visit.host_dir, visit.clock, insult_line(chosen, victim));
}

}  // namespace mox
