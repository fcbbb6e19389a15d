/*
 * Builds table rows as closures, so the chance and the values are drawn each time a row runs, not
 * when the table is made. A row that draws gives pairs of name and text; its unset pairs are fixed
 * on building. present() is shared() with one member, and plain() does without a flag.
 */
#include "rows.h"

namespace CorvexProperty::Rows {

std::string num(int n) { return std::to_string(n); }

Value number(int from, int count) {
  return [from, count](Rng& r) { return num(from + r.below(count)); };
}

Value boolean() {
  return [](Rng& r) -> std::string { return r.chance(0.5) ? "true" : "false"; };
}

Value tristate() { return number(0, 3); }

Value word(const std::string& lead, int count) {
  return [lead, count](Rng& r) { return lead + num(r.below(count)); };
}

Row present(const char* name, unsigned kinds, double p, Value value, std::string unset) {
  return shared(name, kinds, p, std::string(name) + "Present", {{name, std::move(value), std::move(unset)}});
}

Row shared(const char* name, unsigned kinds, double p, std::string flag, std::vector<Member> members) {
  Pairs unset = {{flag, "false"}};
  for (const Member& m : members) unset.emplace_back(m.name, m.unset);
  return {name, kinds,
          [p, flag, members](Rng& r, const Config&, const Entity&) -> Pairs {
            // A failed chance gives no pairs, not the unset ones, and draws no member values.
            if (!r.chance(p)) return {};
            Pairs pairs = {{flag, "true"}};
            for (const Member& m : members) pairs.emplace_back(m.name, m.value(r));
            return pairs;
          },
          unset};
}

// The closure keeps the pointer `name`, not its text, so the string must outlive the row, as a
// literal does.
Row plain(const char* name, unsigned kinds, double p, Value value, std::string unset) {
  return {name,
          kinds,
          [p, name, value](Rng& r, const Config&, const Entity&) -> Pairs {
            if (!r.chance(p)) return {};
            return {{name, value(r)}};
          },
          {{name, std::move(unset)}}};
}

Row beforePeers(Row row) {
  row.beforePeers = true;
  return row;
}

}  // namespace CorvexProperty::Rows
