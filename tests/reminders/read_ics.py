"""Reads an iCalendar file with the icalendar package and prints what it found as JSON.

Used by the reminders tests as a reader independent of the code that writes the files.
Usage: read_ics.py <file.ics>
"""
import datetime
import json
import sys

import icalendar


def when(value):
    moment = value.dt
    if isinstance(moment, datetime.datetime):
        return {
            "kind": "datetime",
            "utc": moment.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
            "local": moment.strftime("%Y-%m-%dT%H:%M:%S"),
            "tzid": value.params.get("TZID", ""),
        }
    return {"kind": "date", "date": moment.isoformat()}


def text(component, key):
    value = component.get(key)
    return None if value is None else str(value)


def main(path):
    with open(path, "rb") as handle:
        calendar = icalendar.Calendar.from_ical(handle.read())
    result = {
        "version": text(calendar, "VERSION"),
        "prodid": text(calendar, "PRODID"),
        "calname": text(calendar, "X-WR-CALNAME"),
        "timezones": [str(tz.get("TZID")) for tz in calendar.walk("VTIMEZONE")],
        "events": [],
    }
    for event in calendar.walk("VEVENT"):
        categories = event.get("CATEGORIES")
        result["events"].append({
            "uid": text(event, "UID"),
            "stamp": when(event.get("DTSTAMP")),
            "start": when(event.get("DTSTART")),
            "end": when(event.get("DTEND")),
            "summary": text(event, "SUMMARY"),
            "description": text(event, "DESCRIPTION"),
            "location": text(event, "LOCATION"),
            "categories": [str(c) for c in categories.cats] if categories is not None else [],
            "transp": text(event, "TRANSP"),
        })
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
