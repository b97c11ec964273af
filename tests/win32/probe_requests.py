#!/usr/bin/env python3
"""Writes the requests both builds' glazolad-probe answer, one JSON line each,
for the comparison of the Windows build with the Linux one: the ramp over a
grid of the sliders' ranges and its edges, the overflow checks, sunrise and
sunset of places on both hemispheres through the year (polar day and night
included), the day's schedule, the period of day, the zone texts, the numeric
fields, contrast ageing and the derivation of a room's pairs."""
import itertools
import json
import sys


def emit(**request):
    sys.stdout.write(json.dumps(request, ensure_ascii=False) + "\n")


def main():
    brightness = sorted(set(range(0, 201, 10)) | {1, 99, 101, 199, 200})
    contrast = sorted(set(range(0, 301, 20)) | {1, 99, 101, 299, 300})
    for b, c in itertools.product(brightness, contrast):
        emit(op="ramp", brightness=b, contrast=c)
    for b, c in [(-1, 100), (201, 100), (100, -1), (100, 301), (32767, 32767), (-32768, 0)]:
        emit(op="ramp", brightness=b, contrast=c)
    for value in [0, 1, -1, 32767, 32768, -32768, -32769, 65535, 65536, 2147483647, -2147483648]:
        emit(op="lng2int", value=value)

    places = [("55,75", "37,62", "+3"), ("59,93", "30,31", "+3"), ("-33,87", "151,21", "+10"),
              ("69,35", "88,2", "+7"), ("-54,8", "-68,3", "-3"), ("0", "0", "0"),
              ("40,71", "-74,01", "-5"), ("78,22", "15,65", "+1"), ("abc", "37,62", "+3")]
    dates = ["2024-01-01", "2024-03-20", "2024-06-21", "2024-09-23", "2024-12-21",
             "2023-02-28", "2100-07-15"]
    for (lat, lon, zone), date in itertools.product(places, dates):
        for which in ("r", "s"):
            emit(op="sun", latitude=lat, longitude=lon, zone=zone, which=which, date=date)
        emit(op="day", latitude=lat, longitude=lon, zone=zone, date=date)
    for sunrise, sunset in [(21600, 75600), (0, 0), (-1, 86399), (30000, 20000)]:
        for time in ["00:00:00", "05:59:59", "06:00:00", "12:00:00", "20:59:59", "21:00:00",
                     "23:59:59"]:
            emit(op="period", sunrise=sunrise, sunset=sunset, time=time)
    for bias in [-780, -720, -345, -330, -180, -60, 0, 30, 60, 210, 300, 720, 1000]:
        emit(op="bias", bias=bias)
    for longitude in ["0", "37,62", "-74,01", "179,99", "-180", "7,5", "-7,5", "200", "x"]:
        emit(op="zone_estimate", longitude=longitude)

    for text, low, high in [("55,75", 0, 90), ("90", 0, 90), ("90,0001", 0, 90), ("-0", None, None),
                            ("1e3", None, None), ("", 0, 1), (" 5", 0, 10), ("5,", 0, 10),
                            ("12,345678901234567", None, None), ("1.5", None, None)]:
        emit(op="numeric", text=text, min=low, max=high)
    for stored, today, persent, contrast_text, enabled in [
            ("01.01.2024", "01.03.2024", "5", "100", True),
            ("01.01.2024", "01.03.2024", "5", "100", False),
            ("31.12.2023", "01.01.2024", "10", "150", True),
            ("", "15.06.2024", "5", "100", True),
            ("29.02.2024", "28.02.2025", "7,5", "120", True)]:
        emit(op="ageing", stored=stored, today=today, persent=persent, contrast=contrast_text,
             enabled=enabled)

    rooms = [[], ["natural_far", "artificial_far", "intensity_chandelier"],
             ["natural_close", "artificial_close", "intensity_office"],
             ["natural_off", "artificial_off", "intensity_lamp"]]
    for room, monitor in itertools.product(rooms, ["lcd", "crt", None]):
        emit(op="derive", options=room, monitor=monitor, rated_brightness="300:1",
             rated_contrast="500:1")
    for monitor in ["lcd", "crt", None]:
        emit(op="monitor_lists", monitor=monitor)
        emit(op="unknown_contrast", monitor=monitor)
        emit(op="unknown_brightness", monitor=monitor, year=2024)
    for text in ["300:1", "1000:1", "abc", "", "250 кд/м²"]:
        emit(op="monitor_value", text=text)
    emit(op="no such op")
    sys.stdout.write("not json\n")


main()
