"""The worked examples of the windows, through the module: the windows'
texts are number_text and seconds_text of the module's numbers."""

import math

import numpy as np
import pytest

import quadloc as q

nan = math.nan

# label, code, section, south, west, expected texts (lat d m s, lon d m s)
OFFSETS = [
    ("feet 1000 2000", "feet", 1015, 5, 1000, 2000, ("41", "4", "50.12", "78", "47", "56.12")),
    ("inches 0.5 1", "inches", 1015, 5, 0.5, 1, ("41", "4", "50.12", "78", "47", "56.12")),
    ("feet zero distances carry", "feet", 1015, 5, 0, 0, ("41", "5", "00.00", "78", "47", "30.00")),
    ("feet 60.00 without carry", "feet", 1015, 5, 0.3, 0, ("41", "4", "60.00", "78", "47", "30.00")),
    ("feet north-east corner", "feet", 1015, 1, 0, 0, ("41", "7", "30.00", "78", "50", "00.00")),
    ("feet a mile each way", "feet", 1015, 7, 5280, 5280, ("41", "1", "37.83", "78", "51", "08.90")),
    ("feet section over nine", "feet", 1015, 75, 0, 0, ("41", "2", "30.00", "78", "45", "00.00")),
    ("feet code over five digits", "feet", 100000, 5, 0, 0, ("-83", "20", "00.00", "80", "40", "00.00")),
]


@pytest.mark.parametrize("label,unit,code,section,south,west,texts", OFFSETS, ids=[r[0] for r in OFFSETS])
def test_offsets_to_latlong_give_the_windows_texts(label, unit, code, section, south, west, texts):
    convert = q.feet_to_latlong if unit == "feet" else q.inches_to_latlong
    r = convert(code, section, south, west)
    assert r["status"] == q.OK
    got = (
        q.number_text(r["lat_degrees"]),
        q.number_text(r["lat_minutes"]),
        q.seconds_text(r["lat_seconds"]),
        q.number_text(r["lon_degrees"]),
        q.number_text(r["lon_minutes"]),
        q.seconds_text(r["lon_seconds"]),
    )
    assert got == texts
    assert r["latitude"] == (r["lat_degrees"] + r["lat_minutes"] / 60) + r["lat_seconds"] / 3600


# label, lat d m s, lon d m s, expected texts (WQ, ZEM, section, feet south, feet west)
LATLONG = [
    ("quadrant 1", (41, 52, 40, 77, 4, 50), ("1151", "329", "8", "14171", "10591")),
    ("quadrant 2", (40, 4, 20, 75, 21, 40), ("8222", "1843", "4", "4047", "7772")),
    ("all zero", (0, 0, 0, 0, 0, 0), ("172231", "34545", "3", "", "0")),
    ("on a block boundary", (42, 0, 0, 77, 3, 0), ("1151", "329", "2", "0", "2265")),
    ("on the block's middle line", (41, 52, 30, 77, 3, 0), ("1152", "429", "2", "0", "2269")),
    ("feet south -1 written 0", (41, 50, 0, 77, 7, 30), ("1153", "428", "6", "0", "0")),
    ("one section west", (40, 10, 0, 77, 2, 30), ("8151", "1729", "8", "0", "0")),
    ("quad row 21", (39, 45, 0, 77, 3, 0), ("10151", "2129", "2", "0", "2342")),
    ("quad row 20", (39, 45, 1, 77, 3, 0), ("9152", "2029", "8", "15076", "2342")),
]


def offsets_texts(r):
    south = "" if math.isnan(r["feet_south"]) else q.number_text(r["feet_south"])
    return (q.number_text(r["wq"]), q.number_text(r["zem"]), q.number_text(r["section"]), south,
            q.number_text(r["feet_west"]))


@pytest.mark.parametrize("label,dms,texts", LATLONG, ids=[r[0] for r in LATLONG])
def test_latlong_to_offsets_gives_the_windows_texts(label, dms, texts):
    r = q.dms_to_offsets(*dms)
    assert r["status"] == q.OK
    assert offsets_texts(r) == texts
    # Decimal degrees summed as the window sums them are the same point.
    lat = (dms[0] + dms[1] / 60) + dms[2] / 3600
    lon = (dms[3] + dms[4] / 60) + dms[5] / 3600
    assert offsets_texts(q.latlong_to_offsets(lat, lon)) == texts


# label, function, input, expected text of the result, or the refusal's text
MAP_CODES = [
    ("zem 0100", q.zem_to_wq, 100, "14", ""),
    ("zem 4512", q.zem_to_wq, 4512, "22074", ""),
    ("zem 2029", q.zem_to_wq, 2029, "9152", ""),
    ("zem no minimum", q.zem_to_wq, 5, "-968", ""),
    ("zem fraction", q.zem_to_wq, 1234.5, "5185.5", ""),
    ("zem empty", q.zem_to_wq, nan, "", "ZEM Map Code Must Be Entered!"),
    ("zem too large", q.zem_to_wq, 1e308, "", "The map code is too large to convert."),
    ("wq 9152", q.wq_to_zem, 9152, "2029", ""),
    ("wq 22074", q.wq_to_zem, 22074, "4512", ""),
    ("wq block column 0", q.wq_to_zem, 1001, "299", ""),
    ("wq last digit 2.5", q.wq_to_zem, 1002.5, "0", ""),
    ("wq empty", q.wq_to_zem, nan, "", "Re-Enter (4 Digit Minimum)"),
    ("wq 999", q.wq_to_zem, 999, "", "Re-Enter (4 Digit Minimum)"),
    ("wq last digit 0", q.wq_to_zem, 1000, "", "Re-Enter (Invalid Last Digit)"),
    ("wq last digit 4.9", q.wq_to_zem, 1004.9, "", "Re-Enter (Invalid Last Digit)"),
]


@pytest.mark.parametrize("label,function,value,text,refusal", MAP_CODES, ids=[r[0] for r in MAP_CODES])
def test_map_codes(label, function, value, text, refusal):
    r = function(value)
    key = "wq" if function is q.zem_to_wq else "zem"
    assert q.status_message(r["status"]) == refusal
    if refusal:
        assert math.isnan(r[key])
    else:
        assert q.number_text(r[key]) == text


# label, code, section, south, west, the refusal's text
REFUSALS = [
    ("code and section empty", "feet", nan, nan, 0, 0, "ZEM Map Number and Section Number Must Be Entered"),
    ("code empty", "feet", nan, 5, 0, 0, "ZEM Map Number Must Be Entered"),
    ("section empty", "inches", 1015, nan, 0, 0, "Section Number Must Be Entered"),
    ("feet south missing", "feet", 1015, 5, nan, 0, "Feet South must be a number."),
    ("inches west missing", "inches", 1015, 5, 0, nan, "Inches West must be a number."),
    ("too large", "feet", 1015, 5, 1e308, 1e308,
     "The numbers entered are too large to convert to a latitude and longitude."),
]


@pytest.mark.parametrize("label,unit,code,section,south,west,refusal", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_offsets_refusals_carry_the_windows_texts(label, unit, code, section, south, west, refusal):
    convert = q.feet_to_latlong if unit == "feet" else q.inches_to_latlong
    r = convert(code, section, south, west)
    assert q.status_message(r["status"]) == refusal
    assert r["warning"] == q.NO_WARNING
    assert all(math.isnan(r[k]) for k in r if k not in ("status", "warning"))


def test_latlong_refusals_name_the_field():
    r = q.dms_to_offsets([nan, 41, 41], [0, nan, 0], 0, [77, 77, 77], 0, [0, 0, nan])
    assert [q.STATUS_NAMES[s] for s in r["status"]] == [
        "LAT_DEGREES_NOT_A_NUMBER", "LAT_MINUTES_NOT_A_NUMBER", "LON_SECONDS_NOT_A_NUMBER"]
    r = q.latlong_to_offsets([nan, 41, 1e308], [77, nan, 1e308])
    assert list(r["status"]) == [q.LAT_DEGREES_NOT_A_NUMBER, q.LON_DEGREES_NOT_A_NUMBER, q.OFFSETS_OUT_OF_RANGE]
    assert q.status_message(q.LON_DEGREES_NOT_A_NUMBER) == "Longitude Degrees must be a number."
    assert np.isnan(r["wq"]).all()
