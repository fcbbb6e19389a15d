// The daemon's trace facilities of an instance (rib/nuv.h).
#include "rib/internal.h"
#include "rib/nuv.h"
#include "rib/sink.h"
#include "rib/transcript.h"

namespace Rib {

namespace {

// "tracing VERB PATH "NAME" FAC=N ... | PKT=N/M ..."; each table is read up
// to its entry with the empty name.
void tracingLine(const char* verb, const Vyr::Ptr<NuvTagArray>& path, const Vyr::String8& name,
                 const TraceFacilityEntry* facilities, const PktTraceFacilityEntry* packetFacilities) {
  // A daemon sink that keeps nothing gets no line (rib/sink.h).
  if (!daemonSink().keeps()) return;
  // Into one buffer, rather than joined from a string per piece.
  static detail::Text line;
  line.clear();
  line += "tracing ";
  line += std::string_view(verb);
  line += ' ';
  if (path)
    detail::appendPath(line, path->elements());
  else
    line += "[]";
  line += ' ';
  detail::appendQuoted(line, name);
  for (const TraceFacilityEntry* f = facilities; f && !f->name.empty(); ++f) {
    line += ' ';
    line += f->name;
    line += '=';
    line.number(f->number);
  }
  line += " |";
  for (const PktTraceFacilityEntry* f = packetFacilities; f && !f->name.empty(); ++f) {
    line += ' ';
    line += f->name;
    line += '=';
    line.number(f->first);
    line += '/';
    line.number(f->second);
  }
  transcript().lineIs(line.view());
}

}  // namespace

void tracingInstantiate(const Vyr::Ptr<NuvTagArray>& path, const Vyr::String8& name,
                        const TraceFacilityEntry* facilities, const PktTraceFacilityEntry* packetFacilities) {
  tracingLine("instantiate", path, name, facilities, packetFacilities);
}

void tracingDelete(const Vyr::Ptr<NuvTagArray>& path, const Vyr::String8& name,
                   const TraceFacilityEntry* facilities, const PktTraceFacilityEntry* packetFacilities) {
  tracingLine("delete", path, name, facilities, packetFacilities);
}

}  // namespace Rib
