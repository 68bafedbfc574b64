#!/usr/bin/env python3
"""Writes the trouble-code description tables the trouble-code window carries.

The texts were written for this tool from what each code of the generic
OBD-II numbering means (the system area, the component or circuit, then the
kind of fault); they are kept here in compact form, a component with the run
of fault kinds its codes take, and this script writes the two resources:

  src/ui/obd/kodyOBD_en.txt   English, ASCII
  src/ui/obd/kodyOBD_pl.txt   Polish, Windows-1250

One code a line, CR LF, fields in single quotes separated by semicolons:
'P0101';'text';  or  'P0130';'text';'qualifier'.

Run it from the project folder after changing a table:
  python3 tools/obdcodes/make_obd_code_texts.py
"""

import os
import sys

# ---- fault kinds: English, Polish ---------------------------------------------
F = {
    # sensor circuits
    'c': ('circuit fault', 'usterka obwodu'),
    'rp': ('signal out of range or implausible', 'sygnał poza zakresem lub niewiarygodny'),
    'lo': ('signal too low', 'za niski sygnał'),
    'hi': ('signal too high', 'za wysoki sygnał'),
    'in': ('signal intermittent or erratic', 'sygnał przerywany lub niestabilny'),
    'ns': ('no signal', 'brak sygnału'),
    # actuator (output) circuits
    'cc': ('control circuit fault', 'usterka obwodu sterowania'),
    'co': ('control circuit fault or open circuit', 'usterka obwodu sterowania lub przerwa'),
    'crp': ('control circuit out of range or performance problem',
            'obwód sterowania - nieprawidłowe działanie'),
    'cl': ('control circuit low', 'obwód sterowania - za niskie napięcie'),
    'ch': ('control circuit high', 'obwód sterowania - za wysokie napięcie'),
    'ci': ('control circuit intermittent', 'obwód sterowania - przerywany kontakt'),
    'op': ('circuit open', 'przerwa w obwodzie'),
    'cop': ('circuit fault or open circuit', 'usterka obwodu lub przerwa'),
    'sh': ('circuit shorted', 'zwarcie w obwodzie'),
    'cir_lo': ('circuit low', 'za niskie napięcie w obwodzie'),
    'cir_hi': ('circuit high', 'za wysokie napięcie w obwodzie'),
    # behaviour
    'pf': ('performance problem', 'nieprawidłowe działanie'),
    'pfo': ('performance problem or stuck off', 'nieprawidłowe działanie lub zablokowany w stanie wyłączenia'),
    'son': ('stuck on', 'zablokowany w stanie włączenia'),
    'el': ('electrical fault', 'usterka elektryczna'),
    'sopen': ('stuck open', 'zablokowany w pozycji otwartej'),
    'sclosed': ('stuck closed', 'zablokowany w pozycji zamkniętej'),
    'slow': ('slow response', 'zbyt wolna reakcja'),
    'noact': ('no activity detected', 'brak aktywności'),
    'vlo': ('voltage too low', 'za niskie napięcie'),
    'vhi': ('voltage too high', 'za wysokie napięcie'),
}

# Runs of fault kinds that many components share.
SENSOR = ['c', 'rp', 'lo', 'hi', 'in']          # circuit, range/performance, low, high, intermittent
SENSOR4 = ['c', 'rp', 'lo', 'hi']
ACT = ['co', 'crp', 'cl', 'ch']                  # control circuit open, range/performance, low, high
ACT3 = ['co', 'cl', 'ch']
ACTC = ['cop', 'rp', 'cir_lo', 'cir_hi']       # actuator circuit open, range/performance, low, high
SOLENOID = ['c', 'pfo', 'son', 'el', 'in']       # transmission solenoid: circuit, perf/off, on, electrical, intermittent
SPEED = ['c', 'rp', 'ns', 'in']                  # speed sensor: circuit, range/performance, no signal, intermittent


def bank(b):
    return ('Bank %d' % b, 'Bank %d' % b)


def bs(b, s):
    return ('Bank %d Sensor %s' % (b, s), 'Bank %d, czujnik %s' % (b, s))


CODES = {}


def key(code):
    return code


def add(code, en, pl, q=None):
    if code in CODES:
        raise SystemExit('twice: ' + code)
    CODES[code] = (en, pl, q)


def z(word):
    """The Polish preposition "z" before a word, "ze" where a Polish ear wants
    it (before s, z, ś, ź, ż followed by a consonant: "ze sterownikiem")."""
    if len(word) > 1 and word[0].lower() in 'szśźż' and word[1].lower() not in 'aąeęioóuy':
        return 'ze ' + word
    return 'z ' + word


def p(n):
    return 'P%04d' % n


def u(n):
    return 'U%04d' % n


def series(start, comp, kinds, q=None, letter=p):
    """Codes start, start+1, ... : the component with each fault kind."""
    for i, k in enumerate(kinds):
        add(letter(start + i), '%s - %s' % (comp[0], F[k][0]), '%s - %s' % (comp[1], F[k][1]), q)


def one(n, en, pl, q=None, letter=p):
    add(letter(n), en, pl, q)


def unknown(first, last, area, letter=p):
    """Numbers of a system area whose generic text this table does not give."""
    for n in range(first, last + 1):
        add(letter(n), '%s - see the vehicle manufacturer data' % area[0],
            '%s - sprawdź dane producenta pojazdu' % area[1])


AREA_AIR = ('Fuel and air metering fault', 'Usterka układu dawkowania paliwa i powietrza')
AREA_IGN = ('Ignition system or misfire fault', 'Usterka układu zapłonowego lub wypadanie zapłonów')
AREA_EMI = ('Auxiliary emission control fault', 'Usterka dodatkowego układu kontroli emisji')
AREA_IO = ('Auxiliary input or output fault', 'Usterka dodatkowego wejścia lub wyjścia')
AREA_NET = ('Network communication fault', 'Usterka komunikacji w sieci pojazdu')
AREA_LOST = ('Lost communication with a control module', 'Utrata komunikacji z modułem sterującym')
AREA_SW = ('Software incompatibility with a control module', 'Niezgodność oprogramowania z modułem sterującym')

# ---- P0001 - P0099: fuel and air metering, auxiliary emission controls --------
series(1, ('Fuel volume regulator', 'Regulator ilości paliwa'), ['co', 'crp', 'cl', 'ch'])
series(5, ('Fuel shutoff valve A', 'Zawór odcinający paliwo A'), ['co', 'cl', 'ch'])
for b, n in ((1, 8), (2, 9)):
    one(n, 'Engine position system (crankshaft and camshaft) - performance problem',
        'Układ położenia silnika (wał korbowy i wałek rozrządu) - nieprawidłowe działanie', bank(b))
for b, base in ((1, 10), (2, 20)):
    for cam, off in (('A', 0), ('B', 3)):
        one(base + off, 'Camshaft %s position actuator - circuit fault' % cam,
            'Nastawnik położenia wałka rozrządu %s - usterka obwodu' % cam, bank(b))
        one(base + off + 1, 'Camshaft %s position - timing over-advanced or system performance problem' % cam,
            'Położenie wałka rozrządu %s - zbyt duże wyprzedzenie faz lub nieprawidłowe działanie układu' % cam,
            bank(b))
        one(base + off + 2, 'Camshaft %s position - timing over-retarded' % cam,
            'Położenie wałka rozrządu %s - zbyt duże opóźnienie faz' % cam, bank(b))
for n, b, s in ((16, 1, 'A'), (17, 1, 'B'), (18, 2, 'A'), (19, 2, 'B')):
    one(n, 'Crankshaft position and camshaft position signals do not agree',
        'Brak zgodności sygnałów położenia wału korbowego i wałka rozrządu', bs(b, s))
for n, valve, b in ((26, 'intake', 1), (27, 'exhaust', 1), (28, 'intake', 2), (29, 'exhaust', 2)):
    pl = 'dolotowymi' if valve == 'intake' else 'wydechowymi'
    one(n, '%s valve control solenoid - circuit out of range or performance problem' % valve.capitalize(),
        'Elektrozawór sterowania zaworami %s - obwód poza zakresem lub nieprawidłowe działanie' % pl, bank(b))
HEATER = ('Oxygen sensor heater', 'Grzałka sondy lambda')
for base, b, s in ((30, 1, 1), (36, 1, 2), (42, 1, 3), (50, 2, 1), (56, 2, 2), (62, 2, 3)):
    series(base, HEATER, ['cc', 'cl', 'ch'], bs(b, s))
series(33, ('Turbocharger bypass valve', 'Zawór obejściowy turbosprężarki'), ['cc', 'cl', 'ch'])
one(39, 'Turbocharger or supercharger bypass valve - control circuit out of range or performance problem',
    'Zawór obejściowy turbosprężarki lub sprężarki - obwód sterowania poza zakresem lub nieprawidłowe działanie')
one(40, 'Oxygen sensor signals swapped', 'Zamienione sygnały sond lambda',
    ('Bank 1 Sensor 1 / Bank 2 Sensor 1', 'Bank 1 czujnik 1 / Bank 2 czujnik 1'))
one(41, 'Oxygen sensor signals swapped', 'Zamienione sygnały sond lambda',
    ('Bank 1 Sensor 2 / Bank 2 Sensor 2', 'Bank 1 czujnik 2 / Bank 2 czujnik 2'))
series(45, ('Turbocharger or supercharger boost control A', 'Sterowanie ciśnieniem doładowania A'), ACT)
one(49, 'Turbocharger or supercharger turbine overspeed', 'Nadmierne obroty turbiny turbosprężarki lub sprężarki')
for n, b, s in ((53, 1, 1), (54, 1, 2), (55, 1, 3), (59, 2, 1), (60, 2, 2), (61, 2, 3)):
    one(n, 'Oxygen sensor heater - resistance out of range', 'Grzałka sondy lambda - nieprawidłowa rezystancja',
        bs(b, s))
one(65, 'Air assisted injector control - out of range or performance problem',
    'Sterowanie wtryskiwaczy wspomaganych powietrzem - poza zakresem lub nieprawidłowe działanie')
one(66, 'Air assisted injector control - circuit fault or circuit low',
    'Sterowanie wtryskiwaczy wspomaganych powietrzem - usterka obwodu lub za niskie napięcie')
one(67, 'Air assisted injector control - circuit high',
    'Sterowanie wtryskiwaczy wspomaganych powietrzem - za wysokie napięcie w obwodzie')
one(68, 'Manifold pressure or air flow does not agree with throttle position',
    'Ciśnienie w kolektorze lub przepływ powietrza niezgodne z położeniem przepustnicy')
one(69, 'Manifold absolute pressure does not agree with barometric pressure',
    'Ciśnienie w kolektorze ssącym niezgodne z ciśnieniem atmosferycznym')
series(70, ('Ambient air temperature sensor', 'Czujnik temperatury otoczenia'), SENSOR)
for base, valve, b in ((75, 'Intake', 1), (78, 'Exhaust', 1), (81, 'Intake', 2), (84, 'Exhaust', 2)):
    pl = 'dolotowymi' if valve == 'Intake' else 'wydechowymi'
    series(base, ('%s valve control solenoid' % valve, 'Elektrozawór sterowania zaworami %s' % pl),
           ['c', 'cir_lo', 'cir_hi'], bank(b))
one(87, 'Fuel rail or system pressure too low', 'Za niskie ciśnienie paliwa w listwie lub układzie')
one(88, 'Fuel rail or system pressure too high', 'Za wysokie ciśnienie paliwa w listwie lub układzie')
one(89, 'Fuel pressure regulator 1 - performance problem', 'Regulator ciśnienia paliwa 1 - nieprawidłowe działanie')
series(90, ('Fuel pressure regulator 1', 'Regulator ciśnienia paliwa 1'), ['cc', 'cl', 'ch'])
one(93, 'Fuel system leak detected - large leak', 'Wykryto nieszczelność układu paliwowego - duży wyciek')
one(94, 'Fuel system leak detected - small leak', 'Wykryto nieszczelność układu paliwowego - mały wyciek')
series(95, ('Intake air temperature sensor 2', 'Czujnik temperatury powietrza dolotowego 2'), SENSOR)

# ---- P0100 - P0199: fuel and air metering ---------------------------------------
series(100, ('Mass or volume air flow sensor A', 'Przepływomierz powietrza (MAF) A'), SENSOR)
series(105, ('Manifold absolute pressure / barometric pressure sensor',
             'Czujnik ciśnienia w kolektorze ssącym (MAP) / ciśnienia atmosferycznego'), SENSOR)
series(110, ('Intake air temperature sensor 1', 'Czujnik temperatury powietrza dolotowego 1'), SENSOR)
series(115, ('Engine coolant temperature sensor 1', 'Czujnik temperatury cieczy chłodzącej 1'), SENSOR)
series(120, ('Throttle or pedal position sensor/switch A', 'Czujnik/włącznik położenia przepustnicy lub pedału A'),
       SENSOR)
one(125, 'Coolant temperature too low for closed loop fuel control',
    'Za niska temperatura cieczy chłodzącej dla pracy w pętli zamkniętej')
one(126, 'Coolant temperature too low for stable operation',
    'Za niska temperatura cieczy chłodzącej dla stabilnej pracy silnika')
one(127, 'Intake air temperature too high', 'Za wysoka temperatura powietrza dolotowego')
one(128, 'Coolant thermostat - coolant temperature below thermostat regulating temperature',
    'Termostat - temperatura cieczy chłodzącej poniżej temperatury otwarcia termostatu')
one(129, 'Barometric pressure too low', 'Za niskie ciśnienie atmosferyczne')
O2 = ('Oxygen sensor', 'Sonda lambda')
for base, b, s in ((130, 1, 1), (136, 1, 2), (142, 1, 3), (150, 2, 1), (156, 2, 2), (162, 2, 3)):
    series(base, O2, ['c', 'vlo', 'vhi', 'slow', 'noact'], bs(b, s))
    series(base + 5, HEATER, ['c'], bs(b, s))
one(148, 'Fuel delivery error', 'Błąd dawkowania paliwa')
one(149, 'Fuel injection timing error', 'Błąd momentu wtrysku paliwa')
one(168, 'Fuel temperature too high', 'Za wysoka temperatura paliwa')
one(169, 'Incorrect fuel composition', 'Nieprawidłowy skład paliwa')
for base, b in ((170, 1), (173, 2)):
    one(base, 'Fuel trim - malfunction', 'Korekcja mieszanki - usterka', bank(b))
    one(base + 1, 'System too lean', 'Za uboga mieszanka', bank(b))
    one(base + 2, 'System too rich', 'Za bogata mieszanka', bank(b))
series(176, ('Fuel composition sensor', 'Czujnik składu paliwa'), SENSOR4)
series(180, ('Fuel temperature sensor A', 'Czujnik temperatury paliwa A'), SENSOR)
series(185, ('Fuel temperature sensor B', 'Czujnik temperatury paliwa B'), SENSOR)
series(190, ('Fuel rail pressure sensor A', 'Czujnik ciśnienia paliwa w listwie A'), SENSOR)
series(195, ('Engine oil temperature sensor', 'Czujnik temperatury oleju silnikowego'), SENSOR)

# ---- P0200 - P0299: fuel and air metering (injectors) ---------------------------
one(200, 'Injector circuit - fault or open circuit', 'Obwód wtryskiwaczy - usterka lub przerwa')
for c in range(1, 13):
    one(200 + c, 'Injector circuit - fault or open circuit', 'Obwód wtryskiwacza - usterka lub przerwa',
        ('Cylinder %d' % c, 'cylinder %d' % c))
one(213, 'Cold start injector 1 - fault', 'Wtryskiwacz rozruchowy 1 - usterka')
one(214, 'Cold start injector 2 - fault', 'Wtryskiwacz rozruchowy 2 - usterka')
one(215, 'Engine shutoff solenoid - fault', 'Elektrozawór wyłączania silnika - usterka')
one(216, 'Injector or injection timing control circuit - fault',
    'Obwód sterowania wtryskiwaczami lub momentem wtrysku - usterka')
one(217, 'Engine coolant over temperature', 'Przegrzanie cieczy chłodzącej silnika')
one(218, 'Transmission fluid over temperature', 'Przegrzanie oleju skrzyni biegów')
one(219, 'Engine overspeed', 'Przekroczenie dopuszczalnych obrotów silnika')
series(220, ('Throttle or pedal position sensor/switch B', 'Czujnik/włącznik położenia przepustnicy lub pedału B'),
       SENSOR)
series(225, ('Throttle or pedal position sensor/switch C', 'Czujnik/włącznik położenia przepustnicy lub pedału C'),
       SENSOR)
one(230, 'Fuel pump primary circuit - fault', 'Obwód główny pompy paliwa - usterka')
one(231, 'Fuel pump secondary circuit - low', 'Obwód wtórny pompy paliwa - za niskie napięcie')
one(232, 'Fuel pump secondary circuit - high', 'Obwód wtórny pompy paliwa - za wysokie napięcie')
one(233, 'Fuel pump secondary circuit - intermittent', 'Obwód wtórny pompy paliwa - przerywany kontakt')
one(234, 'Turbocharger or supercharger overboost', 'Za wysokie ciśnienie doładowania turbosprężarki lub sprężarki')
series(235, ('Turbocharger boost sensor A', 'Czujnik ciśnienia doładowania A'), SENSOR4)
series(239, ('Turbocharger boost sensor B', 'Czujnik ciśnienia doładowania B'), SENSOR4)
series(243, ('Turbocharger wastegate solenoid A', 'Elektrozawór upustowy turbosprężarki A'),
       ['c', 'rp', 'lo', 'hi'])
series(247, ('Turbocharger wastegate solenoid B', 'Elektrozawór upustowy turbosprężarki B'),
       ['c', 'rp', 'lo', 'hi'])
series(251, ('Injection pump fuel metering control A (cam, rotor or injector)',
             'Sterowanie dawkowaniem paliwa pompy wtryskowej A (krzywka, wirnik lub wtryskiwacz)'), SENSOR)
series(256, ('Injection pump fuel metering control B (cam, rotor or injector)',
             'Sterowanie dawkowaniem paliwa pompy wtryskowej B (krzywka, wirnik lub wtryskiwacz)'), SENSOR)
for c in range(1, 13):
    base = 261 + 3 * (c - 1)
    q = ('Cylinder %d' % c, 'cylinder %d' % c)
    one(base, 'Injector - circuit low', 'Wtryskiwacz - za niskie napięcie w obwodzie', q)
    one(base + 1, 'Injector - circuit high', 'Wtryskiwacz - za wysokie napięcie w obwodzie', q)
    one(base + 2, 'Cylinder contribution or balance fault', 'Nierówny udział cylindra w pracy silnika', q)
one(297, 'Vehicle overspeed', 'Przekroczenie dopuszczalnej prędkości pojazdu')
one(298, 'Engine oil over temperature', 'Przegrzanie oleju silnikowego')
one(299, 'Turbocharger or supercharger underboost', 'Za niskie ciśnienie doładowania turbosprężarki lub sprężarki')

# ---- P0300 - P0399: ignition system and misfire ---------------------------------
one(300, 'Random or multiple cylinder misfire detected', 'Wykryto losowe wypadanie zapłonów w wielu cylindrach')
for c in range(1, 13):
    one(300 + c, 'Misfire detected', 'Wykryto wypadanie zapłonów', ('Cylinder %d' % c, 'cylinder %d' % c))
one(313, 'Misfire detected with low fuel', 'Wykryto wypadanie zapłonów przy niskim poziomie paliwa')
one(314, 'Single cylinder misfire (cylinder not specified)',
    'Wypadanie zapłonów w jednym cylindrze (cylinder nieokreślony)')
one(315, 'Crankshaft position system variation not learned',
    'Nie przeprowadzono adaptacji odchyłek czujnika położenia wału korbowego')
one(316, 'Misfire detected on start-up (first 1000 revolutions)',
    'Wypadanie zapłonów po rozruchu (pierwsze 1000 obrotów)')
one(317, 'Rough road hardware not present', 'Brak czujnika nierównej drogi')
one(318, 'Rough road sensor A - signal circuit fault', 'Czujnik nierównej drogi A - usterka obwodu sygnałowego')
one(319, 'Rough road sensor B - signal circuit fault', 'Czujnik nierównej drogi B - usterka obwodu sygnałowego')
series(320, ('Ignition or distributor engine speed input', 'Wejście sygnału obrotów z zapłonu lub rozdzielacza'),
       SPEED)
one(324, 'Knock control system error', 'Błąd układu regulacji spalania stukowego')
KS = ('Knock sensor', 'Czujnik spalania stukowego')
series(325, ('Knock sensor 1', 'Czujnik spalania stukowego 1'), SENSOR,
       ('Bank 1 or single sensor', 'Bank 1 lub pojedynczy czujnik'))
series(330, ('Knock sensor 2', 'Czujnik spalania stukowego 2'), SENSOR, bank(2))
series(335, ('Crankshaft position sensor A', 'Czujnik położenia wału korbowego A'), SENSOR)
series(340, ('Camshaft position sensor A', 'Czujnik położenia wałka rozrządu A'), SENSOR,
       ('Bank 1 or single sensor', 'Bank 1 lub pojedynczy czujnik'))
series(345, ('Camshaft position sensor A', 'Czujnik położenia wałka rozrządu A'), SENSOR, bank(2))
one(350, 'Ignition coil primary or secondary circuit - fault', 'Obwód pierwotny lub wtórny cewki zapłonowej - usterka')
for c in range(1, 13):
    one(350 + c, 'Ignition coil %s primary or secondary circuit - fault' % chr(64 + c),
        'Cewka zapłonowa %s - usterka obwodu pierwotnego lub wtórnego' % chr(64 + c))
one(363, 'Misfire detected - fuelling disabled', 'Wykryto wypadanie zapłonów - wtrysk paliwa wyłączony')
unknown(364, 364, AREA_IGN)
series(365, ('Camshaft position sensor B', 'Czujnik położenia wałka rozrządu B'), SENSOR, bank(1))
for base, sig in ((370, 'A'), (375, 'B')):
    comp = ('Timing reference high resolution signal %s' % sig,
            'Sygnał odniesienia rozrządu wysokiej rozdzielczości %s' % sig)
    one(base, '%s - fault' % comp[0], '%s - usterka' % comp[1])
    one(base + 1, '%s - too many pulses' % comp[0], '%s - za dużo impulsów' % comp[1])
    one(base + 2, '%s - too few pulses' % comp[0], '%s - za mało impulsów' % comp[1])
    one(base + 3, '%s - intermittent or erratic pulses' % comp[0], '%s - impulsy przerywane lub nieregularne' % comp[1])
    one(base + 4, '%s - no pulses' % comp[0], '%s - brak impulsów' % comp[1])
one(380, 'Glow plug or heater circuit A - fault', 'Obwód świec żarowych lub grzałki A - usterka')
one(381, 'Glow plug or heater indicator circuit - fault', 'Obwód kontrolki świec żarowych - usterka')
one(382, 'Glow plug or heater circuit B - fault', 'Obwód świec żarowych lub grzałki B - usterka')
one(383, 'Glow plug control module - control circuit low',
    'Moduł sterowania świecami żarowymi - za niskie napięcie w obwodzie sterowania')
one(384, 'Glow plug control module - control circuit high',
    'Moduł sterowania świecami żarowymi - za wysokie napięcie w obwodzie sterowania')
series(385, ('Crankshaft position sensor B', 'Czujnik położenia wału korbowego B'), SENSOR)
series(390, ('Camshaft position sensor B', 'Czujnik położenia wałka rozrządu B'), SENSOR, bank(2))
unknown(395, 399, AREA_IGN)

# ---- P0400 - P0499: auxiliary emission controls -----------------------------------
one(400, 'Exhaust gas recirculation (EGR) flow - fault', 'Przepływ recyrkulacji spalin (EGR) - usterka')
one(401, 'Exhaust gas recirculation (EGR) flow insufficient', 'Za mały przepływ recyrkulacji spalin (EGR)')
one(402, 'Exhaust gas recirculation (EGR) flow excessive', 'Za duży przepływ recyrkulacji spalin (EGR)')
one(403, 'Exhaust gas recirculation (EGR) - control circuit fault', 'Zawór EGR - usterka obwodu sterowania')
one(404, 'Exhaust gas recirculation (EGR) - control circuit out of range or performance problem',
    'Zawór EGR - obwód sterowania poza zakresem lub nieprawidłowe działanie')
one(405, 'EGR sensor A - signal too low', 'Czujnik EGR A - za niski sygnał')
one(406, 'EGR sensor A - signal too high', 'Czujnik EGR A - za wysoki sygnał')
one(407, 'EGR sensor B - signal too low', 'Czujnik EGR B - za niski sygnał')
one(408, 'EGR sensor B - signal too high', 'Czujnik EGR B - za wysoki sygnał')
one(409, 'EGR sensor A - circuit fault', 'Czujnik EGR A - usterka obwodu')
one(410, 'Secondary air injection system - fault', 'Układ wtórnego powietrza - usterka')
one(411, 'Secondary air injection system - incorrect flow detected',
    'Układ wtórnego powietrza - wykryto nieprawidłowy przepływ')
for base, v in ((412, 'A'), (415, 'B')):
    comp = ('Secondary air injection switching valve %s' % v, 'Zawór przełączający wtórnego powietrza %s' % v)
    series(base, comp, ['c', 'op', 'sh'])
one(418, 'Secondary air injection pump (relay A) - control circuit fault',
    'Pompa wtórnego powietrza (przekaźnik A) - usterka obwodu sterowania')
one(419, 'Secondary air injection pump (relay B) - control circuit fault',
    'Pompa wtórnego powietrza (przekaźnik B) - usterka obwodu sterowania')
for base, b in ((420, 1), (430, 2)):
    one(base, 'Catalyst system efficiency below threshold', 'Sprawność katalizatora poniżej progu', bank(b))
    one(base + 1, 'Warm-up catalyst efficiency below threshold', 'Sprawność katalizatora wstępnego poniżej progu',
        bank(b))
    one(base + 2, 'Main catalyst efficiency below threshold', 'Sprawność katalizatora głównego poniżej progu',
        bank(b))
    one(base + 3, 'Heated catalyst efficiency below threshold',
        'Sprawność katalizatora podgrzewanego poniżej progu', bank(b))
    one(base + 4, 'Heated catalyst temperature below threshold',
        'Temperatura katalizatora podgrzewanego poniżej progu', bank(b))
    series(base + 5, ('Catalyst temperature sensor', 'Czujnik temperatury katalizatora'), SENSOR4, bank(b))
    one(base + 9, 'Catalyst heater - control circuit fault', 'Grzałka katalizatora - usterka obwodu sterowania',
        bank(b))
EVAP = ('Evaporative emission (EVAP) system', 'Układ odprowadzania par paliwa (EVAP)')
one(440, '%s - fault' % EVAP[0], '%s - usterka' % EVAP[1])
one(441, '%s - incorrect purge flow' % EVAP[0], '%s - nieprawidłowy przepływ przedmuchu' % EVAP[1])
one(442, '%s - small leak detected' % EVAP[0], '%s - wykryto małą nieszczelność' % EVAP[1])
PURGE = ('EVAP purge control valve', 'Zawór przedmuchu EVAP')
VENT = ('EVAP vent control valve', 'Zawór odpowietrzający EVAP')
one(443, '%s - circuit fault' % PURGE[0], '%s - usterka obwodu' % PURGE[1])
one(444, '%s - circuit open' % PURGE[0], '%s - przerwa w obwodzie' % PURGE[1])
one(445, '%s - circuit shorted' % PURGE[0], '%s - zwarcie w obwodzie' % PURGE[1])
one(446, '%s - circuit fault' % VENT[0], '%s - usterka obwodu' % VENT[1])
one(447, '%s - circuit open' % VENT[0], '%s - przerwa w obwodzie' % VENT[1])
one(448, '%s - circuit shorted' % VENT[0], '%s - zwarcie w obwodzie' % VENT[1])
one(449, 'EVAP vent valve or solenoid - circuit fault', 'Zawór lub elektrozawór odpowietrzający EVAP - usterka obwodu')
series(450, ('EVAP pressure sensor', 'Czujnik ciśnienia EVAP'), SENSOR)
one(455, '%s - large leak detected' % EVAP[0], '%s - wykryto dużą nieszczelność' % EVAP[1])
one(456, '%s - very small leak detected' % EVAP[0], '%s - wykryto bardzo małą nieszczelność' % EVAP[1])
one(457, '%s - leak detected (fuel cap loose or missing)' % EVAP[0],
    '%s - wykryto nieszczelność (luźny lub brak korka wlewu paliwa)' % EVAP[1])
one(458, '%s - circuit low' % PURGE[0], '%s - za niskie napięcie w obwodzie' % PURGE[1])
one(459, '%s - circuit high' % PURGE[0], '%s - za wysokie napięcie w obwodzie' % PURGE[1])
series(460, ('Fuel level sensor A', 'Czujnik poziomu paliwa A'), SENSOR)
series(465, ('EVAP purge flow sensor', 'Czujnik przepływu przedmuchu EVAP'), SENSOR)
series(470, ('Exhaust pressure sensor', 'Czujnik ciśnienia spalin'), SENSOR)
series(475, ('Exhaust pressure control valve', 'Zawór regulacji ciśnienia spalin'), SENSOR)
one(480, 'Cooling fan 1 - control circuit fault', 'Wentylator chłodnicy 1 - usterka obwodu sterowania')
one(481, 'Cooling fan 2 - control circuit fault', 'Wentylator chłodnicy 2 - usterka obwodu sterowania')
one(482, 'Cooling fan 3 - control circuit fault', 'Wentylator chłodnicy 3 - usterka obwodu sterowania')
one(483, 'Cooling fan - rationality check failed', 'Wentylator chłodnicy - niewiarygodna praca')
one(484, 'Cooling fan circuit - over current', 'Obwód wentylatora chłodnicy - za duży prąd')
one(485, 'Cooling fan power or ground circuit - fault', 'Obwód zasilania lub masy wentylatora chłodnicy - usterka')
one(486, 'EGR sensor B - circuit fault', 'Czujnik EGR B - usterka obwodu')
one(487, 'EGR throttle position control circuit - fault', 'Obwód sterowania przepustnicą EGR - usterka')
one(488, 'EGR throttle position control - out of range or performance problem',
    'Sterowanie przepustnicą EGR - poza zakresem lub nieprawidłowe działanie')
one(489, 'Exhaust gas recirculation (EGR) - control circuit low', 'Zawór EGR - za niskie napięcie w obwodzie sterowania')
one(490, 'Exhaust gas recirculation (EGR) - control circuit high',
    'Zawór EGR - za wysokie napięcie w obwodzie sterowania')
one(491, 'Secondary air injection system - insufficient flow', 'Układ wtórnego powietrza - za mały przepływ', bank(1))
one(492, 'Secondary air injection system - insufficient flow', 'Układ wtórnego powietrza - za mały przepływ', bank(2))
one(493, 'Cooling fan overspeed', 'Za wysokie obroty wentylatora chłodnicy')
one(494, 'Cooling fan speed low', 'Za niskie obroty wentylatora chłodnicy')
one(495, 'Cooling fan speed high', 'Za wysokie obroty wentylatora chłodnicy')
one(496, '%s - high purge flow' % EVAP[0], '%s - za duży przepływ przedmuchu' % EVAP[1])
one(497, '%s - low purge flow' % EVAP[0], '%s - za mały przepływ przedmuchu' % EVAP[1])
one(498, '%s - control circuit low' % VENT[0], '%s - za niskie napięcie w obwodzie sterowania' % VENT[1])
one(499, '%s - control circuit high' % VENT[0], '%s - za wysokie napięcie w obwodzie sterowania' % VENT[1])

# ---- P0500 - P0599: vehicle speed, idle control, auxiliary inputs -----------------
VSS = ('Vehicle speed sensor A', 'Czujnik prędkości pojazdu A')
one(500, '%s - fault' % VSS[0], '%s - usterka' % VSS[1])
one(501, '%s - signal out of range or implausible' % VSS[0], '%s - sygnał poza zakresem lub niewiarygodny' % VSS[1])
one(502, '%s - circuit low input' % VSS[0], '%s - za niski sygnał wejściowy' % VSS[1])
one(503, '%s - signal intermittent, erratic or high' % VSS[0],
    '%s - sygnał przerywany, niestabilny lub za wysoki' % VSS[1])
one(504, 'Brake switch A and B signals do not agree', 'Brak zgodności sygnałów włączników hamulca A i B')
IAC = ('Idle air control system', 'Układ regulacji biegu jałowego')
one(505, '%s - fault' % IAC[0], '%s - usterka' % IAC[1])
one(506, '%s - idle speed lower than expected' % IAC[0], '%s - obroty biegu jałowego niższe od zadanych' % IAC[1])
one(507, '%s - idle speed higher than expected' % IAC[0], '%s - obroty biegu jałowego wyższe od zadanych' % IAC[1])
one(508, 'Idle air control - circuit low', 'Zawór biegu jałowego - za niskie napięcie w obwodzie')
one(509, 'Idle air control - circuit high', 'Zawór biegu jałowego - za wysokie napięcie w obwodzie')
one(510, 'Closed throttle position switch - fault', 'Włącznik zamkniętej przepustnicy - usterka')
one(511, 'Idle air control - circuit fault', 'Zawór biegu jałowego - usterka obwodu')
one(512, 'Starter request circuit - fault', 'Obwód żądania rozruchu - usterka')
one(513, 'Invalid immobilizer key', 'Nieprawidłowy klucz immobilizera')
one(514, 'Battery temperature sensor - signal out of range or implausible',
    'Czujnik temperatury akumulatora - sygnał poza zakresem lub niewiarygodny')
series(515, ('Battery temperature sensor', 'Czujnik temperatury akumulatora'), ['c', 'lo', 'hi'])
one(518, 'Idle air control - circuit intermittent', 'Zawór biegu jałowego - przerywany kontakt w obwodzie')
one(519, '%s - performance problem' % IAC[0], '%s - nieprawidłowe działanie' % IAC[1])
series(520, ('Engine oil pressure sensor/switch', 'Czujnik/włącznik ciśnienia oleju silnikowego'), SENSOR4)
one(524, 'Engine oil pressure too low', 'Za niskie ciśnienie oleju silnikowego')
one(525, 'Cruise control servo - control circuit out of range or performance problem',
    'Siłownik tempomatu - obwód sterowania poza zakresem lub nieprawidłowe działanie')
series(526, ('Cooling fan speed sensor', 'Czujnik obrotów wentylatora chłodnicy'), SPEED)
series(530, ('A/C refrigerant pressure sensor A', 'Czujnik ciśnienia czynnika klimatyzacji A'), SENSOR4)
one(534, 'A/C refrigerant charge loss', 'Ubytek czynnika chłodniczego klimatyzacji')
series(535, ('A/C evaporator temperature sensor', 'Czujnik temperatury parownika klimatyzacji'), SENSOR)
IAH = ('Intake air heater A', 'Grzałka powietrza dolotowego A')
one(540, '%s - circuit fault' % IAH[0], '%s - usterka obwodu' % IAH[1])
one(541, '%s - circuit low' % IAH[0], '%s - za niskie napięcie w obwodzie' % IAH[1])
one(542, '%s - circuit high' % IAH[0], '%s - za wysokie napięcie w obwodzie' % IAH[1])
one(543, '%s - circuit open' % IAH[0], '%s - przerwa w obwodzie' % IAH[1])
EGT = ('Exhaust gas temperature sensor', 'Czujnik temperatury spalin')
series(544, EGT, ['c', 'lo', 'hi'], bs(1, 1))
series(547, EGT, ['c', 'lo', 'hi'], bs(2, 1))
series(550, ('Power steering pressure sensor/switch', 'Czujnik/włącznik ciśnienia wspomagania kierownicy'), SENSOR)
series(555, ('Brake booster pressure sensor', 'Czujnik ciśnienia wspomagania hamulców'), SENSOR)
one(560, 'System voltage - fault', 'Napięcie instalacji - usterka')
one(561, 'System voltage unstable', 'Niestabilne napięcie instalacji')
one(562, 'System voltage low', 'Za niskie napięcie instalacji')
one(563, 'System voltage high', 'Za wysokie napięcie instalacji')
CC = ('Cruise control', 'Tempomat')
one(564, 'Cruise control multi-function input A - circuit fault', 'Wielofunkcyjne wejście tempomatu A - usterka obwodu')
for n, sig, pl in ((565, 'on', 'włącz'), (566, 'off', 'wyłącz'), (567, 'resume', 'wznów'), (568, 'set', 'ustaw'),
                   (569, 'coast', 'zwolnij'), (570, 'accelerate', 'przyspiesz')):
    one(n, 'Cruise control %s signal - fault' % sig, 'Tempomat - usterka sygnału "%s"' % pl)
series(571, ('Brake switch A', 'Włącznik hamulca A'), ['c', 'lo', 'hi'])
one(574, 'Cruise control - vehicle speed too high', 'Tempomat - za duża prędkość pojazdu')
series(575, ('Cruise control input', 'Wejście tempomatu'), ['c', 'lo', 'hi'])
MFA = ('Cruise control multi-function input A', 'Wielofunkcyjne wejście tempomatu A')
one(578, '%s - circuit stuck' % MFA[0], '%s - zablokowany sygnał' % MFA[1])
series(579, MFA, ['rp', 'lo', 'hi'])
series(582, ('Cruise control vacuum', 'Podciśnienie tempomatu'), ['co', 'cl', 'ch'])
one(585, 'Cruise control multi-function inputs A and B do not agree',
    'Brak zgodności wielofunkcyjnych wejść tempomatu A i B')
series(586, ('Cruise control vent', 'Odpowietrzenie tempomatu'), ['co', 'cl', 'ch'])
MFB = ('Cruise control multi-function input B', 'Wielofunkcyjne wejście tempomatu B')
one(589, '%s - circuit fault' % MFB[0], '%s - usterka obwodu' % MFB[1])
one(590, '%s - circuit stuck' % MFB[0], '%s - zablokowany sygnał' % MFB[1])
series(591, MFB, ['rp', 'lo', 'hi'])
series(594, ('Cruise control servo', 'Siłownik tempomatu'), ['co', 'cl', 'ch'])
series(597, ('Thermostat heater', 'Grzałka termostatu'), ['co', 'cl', 'ch'])

# ---- P0600 - P0699: computer and auxiliary outputs ----------------------------------
one(600, 'Serial communication link - fault', 'Łącze komunikacji szeregowej - usterka')
one(601, 'Internal control module memory checksum error', 'Błąd sumy kontrolnej pamięci sterownika')
one(602, 'Control module programming error', 'Błąd zaprogramowania sterownika')
one(603, 'Internal control module keep alive memory (KAM) error', 'Błąd pamięci podtrzymywanej (KAM) sterownika')
one(604, 'Internal control module random access memory (RAM) error', 'Błąd pamięci RAM sterownika')
one(605, 'Internal control module read only memory (ROM) error', 'Błąd pamięci ROM sterownika')
one(606, 'Control module processor fault', 'Usterka procesora sterownika')
one(607, 'Control module performance problem', 'Nieprawidłowe działanie sterownika')
one(608, 'Control module vehicle speed output A - fault', 'Wyjście sygnału prędkości pojazdu A sterownika - usterka')
one(609, 'Control module vehicle speed output B - fault', 'Wyjście sygnału prędkości pojazdu B sterownika - usterka')
one(610, 'Control module vehicle options error', 'Błąd konfiguracji wyposażenia pojazdu w sterowniku')
one(611, 'Fuel injector control module - performance problem', 'Moduł sterowania wtryskiwaczami - nieprawidłowe działanie')
one(612, 'Fuel injector control module relay - control fault',
    'Przekaźnik modułu sterowania wtryskiwaczami - usterka sterowania')
one(613, 'Transmission control module processor fault', 'Usterka procesora sterownika skrzyni biegów')
one(614, 'Engine and transmission control modules incompatible', 'Niezgodne sterowniki silnika i skrzyni biegów')
series(615, ('Starter relay', 'Przekaźnik rozrusznika'), ['c', 'cir_lo', 'cir_hi'])
one(618, 'Alternative fuel control module keep alive memory (KAM) error',
    'Błąd pamięci podtrzymywanej (KAM) sterownika paliwa alternatywnego')
one(619, 'Alternative fuel control module RAM or ROM error', 'Błąd pamięci RAM lub ROM sterownika paliwa alternatywnego')
one(620, 'Generator (alternator) - control circuit fault', 'Alternator - usterka obwodu sterowania')
one(621, 'Generator lamp (L terminal) - control circuit fault', 'Kontrolka ładowania (zacisk L) - usterka obwodu sterowania')
one(622, 'Generator field (F terminal) - control circuit fault', 'Wzbudzenie alternatora (zacisk F) - usterka obwodu sterowania')
one(623, 'Generator lamp - control circuit fault', 'Kontrolka ładowania - usterka obwodu sterowania')
one(624, 'Fuel cap lamp - control circuit fault', 'Kontrolka korka wlewu paliwa - usterka obwodu sterowania')
one(625, 'Generator field (F terminal) - circuit low', 'Wzbudzenie alternatora (zacisk F) - za niskie napięcie w obwodzie')
one(626, 'Generator field (F terminal) - circuit high', 'Wzbudzenie alternatora (zacisk F) - za wysokie napięcie w obwodzie')
series(627, ('Fuel pump A', 'Pompa paliwa A'), ['co', 'cl', 'ch'])
one(630, 'Vehicle identification number (VIN) not programmed or mismatch - engine control module',
    'Numer VIN niezaprogramowany lub niezgodny - sterownik silnika')
one(631, 'Vehicle identification number (VIN) not programmed or mismatch - transmission control module',
    'Numer VIN niezaprogramowany lub niezgodny - sterownik skrzyni biegów')
one(632, 'Odometer not programmed - engine control module', 'Licznik przebiegu niezaprogramowany - sterownik silnika')
one(633, 'Immobilizer key not programmed - engine control module', 'Klucz immobilizera niezaprogramowany - sterownik silnika')
one(634, 'Control module internal temperature too high', 'Za wysoka temperatura wewnątrz sterownika')
series(635, ('Power steering', 'Wspomaganie kierownicy'), ['cc', 'cl', 'ch'])
one(638, 'Throttle actuator control - out of range or performance problem',
    'Sterowanie silnikiem przepustnicy - poza zakresem lub nieprawidłowe działanie', bank(1))
one(639, 'Throttle actuator control - out of range or performance problem',
    'Sterowanie silnikiem przepustnicy - poza zakresem lub nieprawidłowe działanie', bank(2))
one(640, 'Intake air heater - control circuit fault', 'Grzałka powietrza dolotowego - usterka obwodu sterowania')
REF = ('Sensor reference voltage %s', 'Napięcie odniesienia czujników %s')
for base, s in ((641, 'A'), (651, 'B'), (697, 'C')):
    one(base, '%s - circuit fault or open circuit' % (REF[0] % s), '%s - usterka obwodu lub przerwa' % (REF[1] % s))
    one(base + 1, '%s - circuit low' % (REF[0] % s), '%s - za niskie napięcie' % (REF[1] % s))
    one(base + 2, '%s - circuit high' % (REF[0] % s), '%s - za wysokie napięcie' % (REF[1] % s))
one(644, 'Driver display serial communication circuit - fault', 'Obwód komunikacji z wyświetlaczem kierowcy - usterka')
series(645, ('A/C clutch relay', 'Przekaźnik sprzęgła sprężarki klimatyzacji'), ['cc', 'cl', 'ch'])
one(648, 'Immobilizer lamp - control circuit fault', 'Kontrolka immobilizera - usterka obwodu sterowania')
one(649, 'Speed control lamp - control circuit fault', 'Kontrolka tempomatu - usterka obwodu sterowania')
one(650, 'Malfunction indicator lamp (MIL) - control circuit fault', 'Kontrolka usterki silnika (MIL) - usterka obwodu sterowania')
one(654, 'Engine speed output circuit - fault', 'Obwód wyjściowy sygnału obrotów silnika - usterka')
one(655, 'Engine hot lamp output - control circuit fault', 'Kontrolka przegrzania silnika - usterka obwodu sterowania')
one(656, 'Fuel level output circuit - fault', 'Obwód wyjściowy poziomu paliwa - usterka')
one(657, 'Actuator supply voltage A - circuit fault or open circuit', 'Napięcie zasilania elementów wykonawczych A - usterka obwodu lub przerwa')
one(658, 'Actuator supply voltage A - circuit low', 'Napięcie zasilania elementów wykonawczych A - za niskie')
one(659, 'Actuator supply voltage A - circuit high', 'Napięcie zasilania elementów wykonawczych A - za wysokie')
IMT = ('Intake manifold tuning valve', 'Zawór strojenia kolektora dolotowego')
series(660, IMT, ['co', 'cl', 'ch'], bank(1))
series(663, IMT, ['co', 'cl', 'ch'], bank(2))
series(666, ('Control module internal temperature sensor', 'Wewnętrzny czujnik temperatury sterownika'), SENSOR4)
one(670, 'Glow plug control module - control circuit fault', 'Moduł sterowania świecami żarowymi - usterka obwodu sterowania')
for c in range(1, 13):
    one(670 + c, 'Glow plug circuit - fault', 'Obwód świecy żarowej - usterka', ('Cylinder %d' % c, 'cylinder %d' % c))
one(683, 'Glow plug control module to engine control module communication circuit - fault',
    'Obwód komunikacji modułu świec żarowych ze sterownikiem silnika - usterka')
one(684, 'Glow plug control module to engine control module communication circuit - out of range or performance problem',
    'Obwód komunikacji modułu świec żarowych ze sterownikiem silnika - nieprawidłowe działanie')
series(685, ('Engine control module power relay', 'Przekaźnik zasilania sterownika silnika'), ['co', 'cl', 'ch'])
PRS = ('Engine control module power relay sense circuit', 'Obwód kontroli przekaźnika zasilania sterownika silnika')
one(688, '%s - fault or open circuit' % PRS[0], '%s - usterka lub przerwa' % PRS[1])
one(689, '%s - low' % PRS[0], '%s - za niskie napięcie' % PRS[1])
one(690, '%s - high' % PRS[0], '%s - za wysokie napięcie' % PRS[1])
for n, fan in ((691, 1), (693, 2), (695, 3)):
    one(n, 'Cooling fan %d - control circuit low' % fan, 'Wentylator chłodnicy %d - za niskie napięcie w obwodzie sterowania' % fan)
    one(n + 1, 'Cooling fan %d - control circuit high' % fan, 'Wentylator chłodnicy %d - za wysokie napięcie w obwodzie sterowania' % fan)

# ---- P0700 - P0999: transmission ----------------------------------------------------
one(700, 'Transmission control system - fault (MIL request)', 'Układ sterowania skrzynią biegów - usterka (żądanie zapalenia MIL)')
one(701, 'Transmission control system - out of range or performance problem',
    'Układ sterowania skrzynią biegów - poza zakresem lub nieprawidłowe działanie')
one(702, 'Transmission control system - electrical fault', 'Układ sterowania skrzynią biegów - usterka elektryczna')
one(703, 'Brake switch B - circuit fault', 'Włącznik hamulca B - usterka obwodu')
one(704, 'Clutch switch input circuit - fault', 'Obwód wejściowy włącznika sprzęgła - usterka')
series(705, ('Transmission range sensor A (PRNDL input)', 'Czujnik położenia dźwigni zmiany biegów A (PRNDL)'), SENSOR)
series(710, ('Transmission fluid temperature sensor A', 'Czujnik temperatury oleju skrzyni biegów A'), SENSOR)
series(715, ('Input or turbine speed sensor A', 'Czujnik prędkości wałka wejściowego lub turbiny A'), SPEED)
one(719, 'Brake switch B - circuit low', 'Włącznik hamulca B - za niskie napięcie w obwodzie')
series(720, ('Output speed sensor', 'Czujnik prędkości wałka wyjściowego'), SPEED)
one(724, 'Brake switch B - circuit high', 'Włącznik hamulca B - za wysokie napięcie w obwodzie')
series(725, ('Engine speed input', 'Wejście sygnału obrotów silnika'), SPEED)
one(729, 'Gear 6 - incorrect ratio', 'Bieg 6 - nieprawidłowe przełożenie')
one(730, 'Incorrect gear ratio', 'Nieprawidłowe przełożenie biegu')
for g in range(1, 6):
    one(730 + g, 'Gear %d - incorrect ratio' % g, 'Bieg %d - nieprawidłowe przełożenie' % g)
one(736, 'Reverse gear - incorrect ratio', 'Bieg wsteczny - nieprawidłowe przełożenie')
series(737, ('Transmission control module engine speed output', 'Wyjście sygnału obrotów silnika sterownika skrzyni'),
       ['c', 'cir_lo', 'cir_hi'])
TCC = ('Torque converter clutch', 'Sprzęgło blokujące przemiennika momentu')
one(740, '%s - circuit fault or open circuit' % TCC[0], '%s - usterka obwodu lub przerwa' % TCC[1])
one(741, '%s - performance problem or stuck off' % TCC[0], '%s - nieprawidłowe działanie lub zablokowane w stanie wyłączenia' % TCC[1])
one(742, '%s - stuck on' % TCC[0], '%s - zablokowane w stanie włączenia' % TCC[1])
one(743, '%s - electrical fault' % TCC[0], '%s - usterka elektryczna' % TCC[1])
one(744, '%s - intermittent' % TCC[0], '%s - działanie przerywane' % TCC[1])
PCS = ('Pressure control solenoid %s', 'Elektrozawór regulacji ciśnienia %s')
SS = ('Shift solenoid %s', 'Elektrozawór zmiany biegów %s')
def solenoid(base, name, letter):
    series(base, (name[0] % letter, name[1] % letter), SOLENOID)
solenoid(745, PCS, 'A')
for base, s in ((750, 'A'), (755, 'B'), (760, 'C'), (765, 'D'), (770, 'E')):
    solenoid(base, SS, s)
solenoid(775, PCS, 'B')
one(780, 'Gear shift error', 'Błąd zmiany biegu')
for n, s in ((781, '1-2'), (782, '2-3'), (783, '3-4'), (784, '4-5')):
    one(n, '%s shift - fault' % s, 'Zmiana biegu %s - usterka' % s)
series(785, ('Shift or timing solenoid', 'Elektrozawór zmiany biegów lub synchronizacji'), SENSOR)
one(790, 'Normal/performance switch - circuit fault', 'Przełącznik trybu normalny/sportowy - usterka obwodu')
series(791, ('Intermediate shaft speed sensor A', 'Czujnik prędkości wałka pośredniego A'), SPEED)
solenoid(795, PCS, 'C')
one(800, 'Transfer case control system - fault (MIL request)', 'Układ sterowania skrzynią rozdzielczą - usterka (żądanie zapalenia MIL)')
one(801, 'Reverse inhibit control circuit - fault', 'Obwód blokady biegu wstecznego - usterka')
one(802, 'Transmission control system MIL request circuit - fault or open circuit',
    'Obwód żądania MIL układu sterowania skrzynią - usterka lub przerwa')
one(803, '1-4 upshift (skip shift) solenoid - control circuit fault',
    'Elektrozawór pominięcia biegów 1-4 - usterka obwodu sterowania')
one(804, '1-4 upshift (skip shift) lamp - control circuit fault',
    'Kontrolka pominięcia biegów 1-4 - usterka obwodu sterowania')
series(805, ('Clutch position sensor', 'Czujnik położenia sprzęgła'), SENSOR)
one(810, 'Clutch position control error', 'Błąd sterowania położeniem sprzęgła')
one(811, 'Excessive clutch slippage', 'Nadmierny poślizg sprzęgła')
one(812, 'Reverse input circuit - fault', 'Obwód wejściowy biegu wstecznego - usterka')
one(813, 'Reverse output circuit - fault', 'Obwód wyjściowy biegu wstecznego - usterka')
one(814, 'Transmission range display circuit - fault', 'Obwód wyświetlacza położenia dźwigni zmiany biegów - usterka')
one(815, 'Upshift switch - circuit fault', 'Przełącznik zmiany biegu w górę - usterka obwodu')
one(816, 'Downshift switch - circuit fault', 'Przełącznik zmiany biegu w dół - usterka obwodu')
one(817, 'Starter disable circuit - fault', 'Obwód blokady rozrusznika - usterka')
one(818, 'Driveline disconnect switch input circuit - fault', 'Obwód wejściowy włącznika rozłączenia napędu - usterka')
one(819, 'Up and down shift switch does not agree with transmission range',
    'Przełącznik zmiany biegów w górę/w dół niezgodny z położeniem dźwigni')
one(820, 'Gear lever X-Y position sensor - circuit fault', 'Czujnik położenia X-Y dźwigni zmiany biegów - usterka obwodu')
one(821, 'Gear lever X position - circuit fault', 'Położenie X dźwigni zmiany biegów - usterka obwodu')
one(822, 'Gear lever Y position - circuit fault', 'Położenie Y dźwigni zmiany biegów - usterka obwodu')
one(823, 'Gear lever X position - circuit intermittent', 'Położenie X dźwigni zmiany biegów - przerywany kontakt w obwodzie')
one(824, 'Gear lever Y position - circuit intermittent', 'Położenie Y dźwigni zmiany biegów - przerywany kontakt w obwodzie')
one(825, 'Gear lever push-pull switch (shift anticipate) - fault', 'Przełącznik pchnij-pociągnij dźwigni zmiany biegów - usterka')
series(826, ('Up and down shift switch', 'Przełącznik zmiany biegów w górę/w dół'), ['c', 'lo', 'hi'])
one(829, '5-6 shift - fault', 'Zmiana biegu 5-6 - usterka')
series(830, ('Clutch pedal switch A', 'Włącznik pedału sprzęgła A'), ['c', 'lo', 'hi'])
series(833, ('Clutch pedal switch B', 'Włącznik pedału sprzęgła B'), ['c', 'lo', 'hi'])
series(836, ('Four wheel drive (4WD) switch', 'Przełącznik napędu 4x4'), SENSOR4)
series(840, ('Transmission fluid pressure sensor/switch A', 'Czujnik/włącznik ciśnienia oleju skrzyni biegów A'), SENSOR)
series(845, ('Transmission fluid pressure sensor/switch B', 'Czujnik/włącznik ciśnienia oleju skrzyni biegów B'), SENSOR)
series(850, ('Park/neutral switch input', 'Wejście włącznika położenia P/N'), ['c', 'lo', 'hi'])
series(853, ('Drive switch input', 'Wejście włącznika położenia D'), ['c', 'lo', 'hi'])
series(856, ('Traction control input signal', 'Sygnał wejściowy kontroli trakcji'), SENSOR4)
series(860, ('Gear shift module communication circuit', 'Obwód komunikacji modułu zmiany biegów'), ['c', 'lo', 'hi'])
series(863, ('Transmission control module communication circuit', 'Obwód komunikacji sterownika skrzyni biegów'), SENSOR4)
one(867, 'Transmission fluid pressure - fault', 'Ciśnienie oleju skrzyni biegów - usterka')
one(868, 'Transmission fluid pressure low', 'Za niskie ciśnienie oleju skrzyni biegów')
one(869, 'Transmission fluid pressure high', 'Za wysokie ciśnienie oleju skrzyni biegów')
series(870, ('Transmission fluid pressure sensor/switch C', 'Czujnik/włącznik ciśnienia oleju skrzyni biegów C'), SENSOR)
series(875, ('Transmission fluid pressure sensor/switch D', 'Czujnik/włącznik ciśnienia oleju skrzyni biegów D'), SENSOR)
series(880, ('Transmission control module power input signal', 'Sygnał zasilania sterownika skrzyni biegów'), SENSOR)
series(885, ('Transmission control module power relay', 'Przekaźnik zasilania sterownika skrzyni biegów'), ['co', 'cl', 'ch'])
series(888, ('Transmission control module power relay sense circuit',
             'Obwód kontroli przekaźnika zasilania sterownika skrzyni biegów'), SENSOR)
one(893, 'Multiple gears engaged', 'Włączonych kilka biegów jednocześnie')
one(894, 'Transmission component slipping', 'Poślizg elementu skrzyni biegów')
one(895, 'Shift time too short', 'Za krótki czas zmiany biegu')
one(896, 'Shift time too long', 'Za długi czas zmiany biegu')
one(897, 'Transmission fluid deteriorated', 'Zużyty olej skrzyni biegów')
one(898, 'Transmission control system MIL request circuit - low',
    'Obwód żądania MIL układu sterowania skrzynią - za niskie napięcie')
one(899, 'Transmission control system MIL request circuit - high',
    'Obwód żądania MIL układu sterowania skrzynią - za wysokie napięcie')
series(900, ('Clutch actuator', 'Siłownik sprzęgła'), ACTC)
series(904, ('Transmission gate select position', 'Położenie wyboru ścieżki biegów'), SENSOR)
one(909, 'Gate select control error', 'Błąd sterowania wyborem ścieżki biegów')
series(910, ('Gate select actuator', 'Siłownik wyboru ścieżki biegów'), ACTC)
series(914, ('Gear shift position', 'Położenie zmiany biegów'), SENSOR)
one(919, 'Gear shift position control error', 'Błąd sterowania położeniem zmiany biegów')
series(920, ('Gear shift forward actuator', 'Siłownik zmiany biegów do przodu'), ACTC)
series(924, ('Gear shift reverse actuator', 'Siłownik zmiany biegów do tyłu'), ACTC)
series(928, ('Gear shift lock solenoid', 'Elektrozawór blokady zmiany biegów'), ['co', 'crp', 'cl', 'ch'])
series(932, ('Hydraulic pressure sensor', 'Czujnik ciśnienia hydraulicznego'), SENSOR)
series(937, ('Hydraulic oil temperature sensor', 'Czujnik temperatury oleju hydraulicznego'), SENSOR)
one(942, 'Hydraulic pressure unit - fault', 'Zespół ciśnienia hydraulicznego - usterka')
one(943, 'Hydraulic pressure unit - cycling period too short', 'Zespół ciśnienia hydraulicznego - za krótki cykl pracy')
one(944, 'Hydraulic pressure unit - loss of pressure', 'Zespół ciśnienia hydraulicznego - spadek ciśnienia')
series(945, ('Hydraulic pump relay', 'Przekaźnik pompy hydraulicznej'), ACTC)
one(949, 'Automated manual transmission - adaptive learning not complete',
    'Zautomatyzowana skrzynia manualna - adaptacja nie została zakończona')
series(950, ('Automated manual transmission control', 'Sterowanie zautomatyzowanej skrzyni manualnej'), SENSOR)
series(955, ('Automated manual transmission mode', 'Tryb zautomatyzowanej skrzyni manualnej'), SENSOR)
for base, s in ((960, 'A'), (964, 'B'), (968, 'C')):
    series(base, (PCS[0] % s, PCS[1] % s), ACT)
for base, s in ((972, 'A'), (975, 'B'), (978, 'C'), (981, 'D'), (984, 'E'), (997, 'F')):
    series(base, (SS[0] % s, SS[1] % s), ['crp', 'cl', 'ch'])
series(987, ('Transmission fluid pressure sensor/switch E', 'Czujnik/włącznik ciśnienia oleju skrzyni biegów E'), SENSOR)
series(992, ('Transmission fluid pressure sensor/switch F', 'Czujnik/włącznik ciśnienia oleju skrzyni biegów F'), SENSOR)

# ---- P2000 - P2099 -----------------------------------------------------------------
one(2000, 'NOx trap efficiency below threshold', 'Sprawność pochłaniacza NOx poniżej progu', bank(1))
one(2001, 'NOx trap efficiency below threshold', 'Sprawność pochłaniacza NOx poniżej progu', bank(2))
one(2002, 'Particulate filter efficiency below threshold', 'Sprawność filtra cząstek stałych poniżej progu', bank(1))
one(2003, 'Particulate filter efficiency below threshold', 'Sprawność filtra cząstek stałych poniżej progu', bank(2))
IMRC = ('Intake manifold runner control', 'Sterowanie klapami kolektora dolotowego')
one(2004, '%s - stuck open' % IMRC[0], '%s - zablokowane w pozycji otwartej' % IMRC[1], bank(1))
one(2005, '%s - stuck open' % IMRC[0], '%s - zablokowane w pozycji otwartej' % IMRC[1], bank(2))
one(2006, '%s - stuck closed' % IMRC[0], '%s - zablokowane w pozycji zamkniętej' % IMRC[1], bank(1))
one(2007, '%s - stuck closed' % IMRC[0], '%s - zablokowane w pozycji zamkniętej' % IMRC[1], bank(2))
series(2008, IMRC, ['co', 'cl', 'ch'], bank(1))
series(2011, IMRC, ['co', 'cl', 'ch'], bank(2))
IMRP = ('Intake manifold runner position sensor/switch', 'Czujnik/włącznik położenia klap kolektora dolotowego')
series(2014, IMRP, SENSOR, bank(1))
series(2019, IMRP, SENSOR, bank(2))
series(2024, ('EVAP fuel vapour temperature sensor', 'Czujnik temperatury par paliwa EVAP'), ['c', 'pf', 'lo', 'hi', 'in'])
one(2029, 'Fuel fired heater disabled', 'Nagrzewnica paliwowa wyłączona')
one(2030, 'Fuel fired heater - performance problem', 'Nagrzewnica paliwowa - nieprawidłowe działanie')
series(2031, EGT, ['c', 'lo', 'hi'], bs(1, 2))
series(2034, EGT, ['c', 'lo', 'hi'], bs(2, 2))
series(2037, ('Reductant injection air pressure sensor', 'Czujnik ciśnienia powietrza wtrysku reduktora (AdBlue)'), SENSOR)
series(2042, ('Reductant temperature sensor', 'Czujnik temperatury reduktora (AdBlue)'), SENSOR)
RI = ('Reductant injector', 'Wtryskiwacz reduktora (AdBlue)')
for base, b, unit in ((2047, 1, 1), (2050, 2, 1), (2053, 1, 2), (2056, 2, 2)):
    one(base, '%s - circuit fault or open circuit' % RI[0], '%s - usterka obwodu lub przerwa' % RI[1],
        ('Bank %d Unit %d' % (b, unit), 'Bank %d, jednostka %d' % (b, unit)))
    one(base + 1, '%s - circuit low' % RI[0], '%s - za niskie napięcie w obwodzie' % RI[1],
        ('Bank %d Unit %d' % (b, unit), 'Bank %d, jednostka %d' % (b, unit)))
    one(base + 2, '%s - circuit high' % RI[0], '%s - za wysokie napięcie w obwodzie' % RI[1],
        ('Bank %d Unit %d' % (b, unit), 'Bank %d, jednostka %d' % (b, unit)))
series(2059, ('Reductant injection air pump', 'Pompa powietrza wtrysku reduktora (AdBlue)'), ['co', 'cl', 'ch'])
series(2062, ('Reductant supply', 'Zasilanie reduktorem (AdBlue)'), ['co', 'cl', 'ch'])
series(2065, ('Fuel level sensor B', 'Czujnik poziomu paliwa B'), SENSOR)
one(2070, 'Intake manifold tuning valve - stuck open', 'Zawór strojenia kolektora dolotowego - zablokowany w pozycji otwartej', bank(1))
one(2071, 'Intake manifold tuning valve - stuck closed', 'Zawór strojenia kolektora dolotowego - zablokowany w pozycji zamkniętej', bank(1))
one(2072, 'Electronic throttle control system - ice blockage', 'Elektroniczna przepustnica - zablokowana przez lód')
one(2073, 'Manifold pressure or air flow does not agree with throttle position at idle',
    'Ciśnienie w kolektorze lub przepływ powietrza niezgodne z położeniem przepustnicy na biegu jałowym')
one(2074, 'Manifold pressure or air flow does not agree with throttle position at higher load',
    'Ciśnienie w kolektorze lub przepływ powietrza niezgodne z położeniem przepustnicy przy większym obciążeniu')
series(2075, ('Intake manifold tuning valve position sensor/switch', 'Czujnik/włącznik położenia zaworu strojenia kolektora dolotowego'),
       SENSOR, bank(1))
for base, b, s in ((2080, 1, 1), (2082, 2, 1), (2084, 1, 2), (2086, 2, 2)):
    series(base, EGT, ['rp', 'in'], bs(b, s))
for base, b in ((2088, 1), (2092, 2)):
    for off, cam in ((0, 'A'), (2, 'B')):
        comp = ('Camshaft %s position actuator' % cam, 'Nastawnik położenia wałka rozrządu %s' % cam)
        series(base + off, comp, ['cl', 'ch'], bank(b))
for n, b, lean in ((2096, 1, True), (2097, 1, False), (2098, 2, True), (2099, 2, False)):
    one(n, 'Post catalyst fuel trim system too %s' % ('lean' if lean else 'rich'),
        'Korekcja mieszanki za katalizatorem - mieszanka za %s' % ('uboga' if lean else 'bogata'), bank(b))

# ---- P2100 - P2199 -----------------------------------------------------------------
TAC = ('Throttle actuator control', 'Sterowanie silnikiem przepustnicy')
series(2100, ('Throttle actuator control motor', 'Silnik przepustnicy'), ['cop', 'rp', 'cir_lo', 'cir_hi'])
one(2104, '%s system - forced idle' % TAC[0], '%s - wymuszony bieg jałowy' % TAC[1])
one(2105, '%s system - forced engine shutdown' % TAC[0], '%s - wymuszone wyłączenie silnika' % TAC[1])
one(2106, '%s system - forced limited power' % TAC[0], '%s - wymuszone ograniczenie mocy' % TAC[1])
one(2107, '%s module - processor fault' % TAC[0], 'Moduł sterowania silnikiem przepustnicy - usterka procesora')
one(2108, '%s module - performance problem' % TAC[0], 'Moduł sterowania silnikiem przepustnicy - nieprawidłowe działanie')
one(2110, '%s system - forced limited engine speed' % TAC[0], '%s - wymuszone ograniczenie obrotów' % TAC[1])
one(2111, '%s system - stuck open' % TAC[0], '%s - przepustnica zablokowana w pozycji otwartej' % TAC[1])
one(2112, '%s system - stuck closed' % TAC[0], '%s - przepustnica zablokowana w pozycji zamkniętej' % TAC[1])
TPS = ('Throttle or pedal position sensor %s', 'Czujnik położenia przepustnicy lub pedału %s')
for n, s in ((2109, 'A'), (2113, 'B'), (2114, 'C'), (2115, 'D'), (2116, 'E'), (2117, 'F')):
    one(n, '%s - minimum stop performance problem' % (TPS[0] % s), '%s - nieprawidłowe położenie minimalne' % (TPS[1] % s))
for n, s in ((2163, 'A'), (2164, 'B'), (2165, 'C'), (2166, 'D'), (2167, 'E'), (2168, 'F')):
    one(n, '%s - maximum stop performance problem' % (TPS[0] % s), '%s - nieprawidłowe położenie maksymalne' % (TPS[1] % s))
one(2118, 'Throttle actuator control motor current - out of range or performance problem',
    'Prąd silnika przepustnicy - poza zakresem lub nieprawidłowe działanie')
one(2119, 'Throttle actuator control throttle body - out of range or performance problem',
    'Korpus przepustnicy - poza zakresem lub nieprawidłowe działanie')
for base, s in ((2120, 'D'), (2125, 'E'), (2130, 'F')):
    series(base, ('Throttle or pedal position sensor/switch %s' % s,
                  'Czujnik/włącznik położenia przepustnicy lub pedału %s' % s), SENSOR)
for n, pair in ((2135, 'A/B'), (2136, 'A/C'), (2137, 'B/C'), (2138, 'D/E'), (2139, 'D/F'), (2140, 'E/F')):
    one(n, 'Throttle or pedal position sensors %s - voltages do not agree' % pair,
        'Czujniki położenia przepustnicy lub pedału %s - niezgodne napięcia' % pair)
one(2141, 'EGR throttle - control circuit low', 'Przepustnica EGR - za niskie napięcie w obwodzie sterowania')
one(2142, 'EGR throttle - control circuit high', 'Przepustnica EGR - za wysokie napięcie w obwodzie sterowania')
series(2143, ('EGR vent', 'Odpowietrzenie EGR'), ['co', 'cl', 'ch'])
for base, g in ((2146, 'A'), (2149, 'B'), (2152, 'C'), (2155, 'D')):
    comp = ('Fuel injector group %s supply voltage' % g, 'Napięcie zasilania grupy wtryskiwaczy %s' % g)
    one(base, '%s - circuit fault or open circuit' % comp[0], '%s - usterka obwodu lub przerwa' % comp[1])
    one(base + 1, '%s - circuit low' % comp[0], '%s - za niskie' % comp[1])
    one(base + 2, '%s - circuit high' % comp[0], '%s - za wysokie' % comp[1])
VSSB = ('Vehicle speed sensor B', 'Czujnik prędkości pojazdu B')
one(2158, '%s - fault' % VSSB[0], '%s - usterka' % VSSB[1])
one(2159, '%s - signal out of range or implausible' % VSSB[0], '%s - sygnał poza zakresem lub niewiarygodny' % VSSB[1])
one(2160, '%s - circuit low' % VSSB[0], '%s - za niski sygnał' % VSSB[1])
one(2161, '%s - signal intermittent or erratic' % VSSB[0], '%s - sygnał przerywany lub niestabilny' % VSSB[1])
one(2162, 'Vehicle speed sensors A and B do not agree', 'Brak zgodności czujników prędkości pojazdu A i B')
series(2169, ('Exhaust pressure regulator vent solenoid', 'Elektrozawór odpowietrzający regulatora ciśnienia spalin'),
       ['co', 'cl', 'ch'])
one(2172, '%s system - sudden high air flow detected' % TAC[0], '%s - wykryto nagły duży przepływ powietrza' % TAC[1])
one(2173, '%s system - high air flow detected' % TAC[0], '%s - wykryto za duży przepływ powietrza' % TAC[1])
one(2174, '%s system - sudden low air flow detected' % TAC[0], '%s - wykryto nagły mały przepływ powietrza' % TAC[1])
one(2175, '%s system - low air flow detected' % TAC[0], '%s - wykryto za mały przepływ powietrza' % TAC[1])
one(2176, '%s system - idle position not learned' % TAC[0], '%s - nie przeprowadzono adaptacji położenia biegu jałowego' % TAC[1])
for base, when_en, when_pl in ((2177, 'off idle', 'poza biegiem jałowym'), (2187, 'at idle', 'na biegu jałowym'),
                               (2191, 'at higher load', 'przy większym obciążeniu')):
    for off, b, lean in ((0, 1, True), (1, 1, False), (2, 2, True), (3, 2, False)):
        one(base + off, 'System too %s %s' % ('lean' if lean else 'rich', when_en),
            'Mieszanka za %s %s' % ('uboga' if lean else 'bogata', when_pl), bank(b))
one(2181, 'Cooling system - performance problem', 'Układ chłodzenia - nieprawidłowe działanie')
series(2182, ('Engine coolant temperature sensor 2', 'Czujnik temperatury cieczy chłodzącej 2'), SENSOR)
for n, b, lean in ((2195, 1, True), (2196, 1, False), (2197, 2, True), (2198, 2, False)):
    one(n, 'Oxygen sensor signal stuck %s' % ('lean' if lean else 'rich'),
        'Sygnał sondy lambda zablokowany na mieszance %s' % ('ubogiej' if lean else 'bogatej'), bs(b, 1))
one(2199, 'Intake air temperature sensors 1 and 2 do not agree',
    'Brak zgodności czujników temperatury powietrza dolotowego 1 i 2')

# ---- P2200 - P2299 -----------------------------------------------------------------
NOX = ('NOx sensor', 'Czujnik NOx')
for base, b in ((2200, 1), (2213, 2)):
    series(base, NOX, SENSOR, bank(b))
    series(base + 5, ('NOx sensor heater', 'Grzałka czujnika NOx'), ['co', 'cl', 'ch'], bank(b))
    series(base + 8, ('NOx sensor heater sense circuit', 'Obwód kontroli grzałki czujnika NOx'), SENSOR, bank(b))
series(2226, ('Barometric pressure sensor', 'Czujnik ciśnienia atmosferycznego'), SENSOR)
for n, b, s in ((2231, 1, 1), (2232, 1, 2), (2233, 1, 3), (2234, 2, 1), (2235, 2, 2), (2236, 2, 3)):
    one(n, 'Oxygen sensor signal circuit shorted to heater circuit',
        'Obwód sygnałowy sondy lambda zwarty z obwodem grzałki', bs(b, s))
for base, b in ((2237, 1), (2240, 2)):
    series(base, ('Oxygen sensor positive current', 'Prąd dodatni sondy lambda'), ['co', 'cl', 'ch'], bs(b, 1))
for base, b in ((2243, 1), (2247, 2)):
    comp = ('Oxygen sensor reference voltage', 'Napięcie odniesienia sondy lambda')
    one(base, '%s - circuit fault or open circuit' % comp[0], '%s - usterka obwodu lub przerwa' % comp[1], bs(b, 1))
    one(base + 1, '%s - performance problem' % comp[0], '%s - nieprawidłowe działanie' % comp[1], bs(b, 1))
    one(base + 2, '%s - circuit low' % comp[0], '%s - za niskie' % comp[1], bs(b, 1))
    one(base + 3, '%s - circuit high' % comp[0], '%s - za wysokie' % comp[1], bs(b, 1))
for base, b in ((2251, 1), (2254, 2)):
    series(base, ('Oxygen sensor negative current', 'Prąd ujemny sondy lambda'), ['co', 'cl', 'ch'], bs(b, 1))
for base, s in ((2257, 'A'), (2259, 'B')):
    series(base, ('Secondary air injection system control %s' % s, 'Sterowanie wtórnym powietrzem %s' % s), ['cl', 'ch'])
one(2261, 'Turbocharger or supercharger bypass valve - mechanical fault',
    'Zawór obejściowy turbosprężarki lub sprężarki - usterka mechaniczna')
one(2262, 'Turbocharger or supercharger boost pressure not detected - mechanical fault',
    'Brak ciśnienia doładowania turbosprężarki lub sprężarki - usterka mechaniczna')
one(2263, 'Turbocharger or supercharger boost system - performance problem',
    'Układ doładowania - nieprawidłowe działanie')
series(2264, ('Water in fuel sensor', 'Czujnik wody w paliwie'), SENSOR)
one(2269, 'Water in fuel detected', 'Wykryto wodę w paliwie')
for n, b, s, lean in ((2270, 1, 2, True), (2271, 1, 2, False), (2272, 2, 2, True), (2273, 2, 2, False),
                      (2274, 1, 3, True), (2275, 1, 3, False), (2276, 2, 3, True), (2277, 2, 3, False)):
    one(n, 'Oxygen sensor signal stuck %s' % ('lean' if lean else 'rich'),
        'Sygnał sondy lambda zablokowany na mieszance %s' % ('ubogiej' if lean else 'bogatej'), bs(b, s))
one(2278, 'Oxygen sensor signals swapped', 'Zamienione sygnały sond lambda',
    ('Bank 1 Sensor 3 / Bank 2 Sensor 3', 'Bank 1 czujnik 3 / Bank 2 czujnik 3'))
one(2279, 'Intake air system leak', 'Nieszczelność układu dolotowego')
one(2280, 'Air flow restriction or air leak between air filter and mass air flow sensor',
    'Przytkany dolot lub nieszczelność między filtrem powietrza a przepływomierzem')
one(2281, 'Air leak between mass air flow sensor and throttle body', 'Nieszczelność między przepływomierzem a przepustnicą')
one(2282, 'Air leak between throttle body and intake valves', 'Nieszczelność między przepustnicą a zaworami dolotowymi')
series(2283, ('Injector control pressure sensor', 'Czujnik ciśnienia sterującego wtryskiwaczy'), SENSOR)
ICP = ('Injector control pressure', 'Ciśnienie sterujące wtryskiwaczy')
one(2288, '%s too high' % ICP[0], '%s za wysokie' % ICP[1])
one(2289, '%s too high with engine off' % ICP[0], '%s za wysokie przy wyłączonym silniku' % ICP[1])
one(2290, '%s too low' % ICP[0], '%s za niskie' % ICP[1])
one(2291, '%s too low while cranking' % ICP[0], '%s za niskie podczas rozruchu' % ICP[1])
one(2292, '%s erratic' % ICP[0], '%s niestabilne' % ICP[1])
one(2293, 'Fuel pressure regulator 2 - performance problem', 'Regulator ciśnienia paliwa 2 - nieprawidłowe działanie')
series(2294, ('Fuel pressure regulator 2', 'Regulator ciśnienia paliwa 2'), ['cc', 'cl', 'ch'])
one(2297, 'Oxygen sensor out of range during deceleration', 'Sonda lambda poza zakresem podczas hamowania silnikiem', bs(1, 1))
one(2298, 'Oxygen sensor out of range during deceleration', 'Sonda lambda poza zakresem podczas hamowania silnikiem', bs(2, 1))
one(2299, 'Brake pedal and accelerator pedal positions incompatible',
    'Jednoczesne wciśnięcie pedału hamulca i przyspieszenia - niezgodne położenia')

# ---- P2300 - P2399: ignition -----------------------------------------------------------
for c in range(1, 13):
    coil = chr(64 + c)
    base = 2300 + 3 * (c - 1)
    one(base, 'Ignition coil %s primary - control circuit low' % coil,
        'Cewka zapłonowa %s - za niskie napięcie w obwodzie pierwotnym' % coil)
    one(base + 1, 'Ignition coil %s primary - control circuit high' % coil,
        'Cewka zapłonowa %s - za wysokie napięcie w obwodzie pierwotnym' % coil)
    one(base + 2, 'Ignition coil %s secondary circuit - fault' % coil,
        'Cewka zapłonowa %s - usterka obwodu wtórnego' % coil)
for c in range(1, 13):
    one(2335 + c, 'Knock above threshold', 'Spalanie stukowe powyżej progu', ('Cylinder %d' % c, 'cylinder %d' % c))
unknown(2348, 2399, AREA_IGN)

# ---- P2400 - P2499: auxiliary emission controls ---------------------------------------
LDP = ('EVAP leak detection pump', 'Pompa wykrywania nieszczelności EVAP')
series(2400, LDP, ['co', 'cl', 'ch'])
LDPS = ('EVAP leak detection pump sense circuit', 'Obwód kontroli pompy wykrywania nieszczelności EVAP')
one(2403, '%s - fault or open circuit' % LDPS[0], '%s - usterka lub przerwa' % LDPS[1])
series(2404, LDPS, ['rp', 'lo', 'hi', 'in'])
series(2408, ('Fuel cap sensor/switch', 'Czujnik/włącznik korka wlewu paliwa'), SENSOR)
one(2413, 'Exhaust gas recirculation (EGR) system - performance problem', 'Układ recyrkulacji spalin (EGR) - nieprawidłowe działanie')
one(2414, 'Oxygen sensor - exhaust sample error', 'Sonda lambda - błąd próbki spalin', bs(1, 1))
one(2415, 'Oxygen sensor - exhaust sample error', 'Sonda lambda - błąd próbki spalin', bs(2, 1))
one(2416, 'Oxygen sensor signals swapped', 'Zamienione sygnały sond lambda',
    ('Bank 1 Sensor 2 / Bank 1 Sensor 3', 'Bank 1 czujnik 2 / Bank 1 czujnik 3'))
one(2417, 'Oxygen sensor signals swapped', 'Zamienione sygnały sond lambda',
    ('Bank 2 Sensor 2 / Bank 2 Sensor 3', 'Bank 2 czujnik 2 / Bank 2 czujnik 3'))
series(2418, ('EVAP system switching valve', 'Zawór przełączający EVAP'), ['co', 'cl', 'ch'])
one(2421, 'EVAP vent valve - stuck open', 'Zawór odpowietrzający EVAP - zablokowany w pozycji otwartej')
one(2422, 'EVAP vent valve - stuck closed', 'Zawór odpowietrzający EVAP - zablokowany w pozycji zamkniętej')
one(2423, 'Hydrocarbon adsorption catalyst efficiency below threshold',
    'Sprawność katalizatora adsorpcji węglowodorów poniżej progu', bank(1))
one(2424, 'Hydrocarbon adsorption catalyst efficiency below threshold',
    'Sprawność katalizatora adsorpcji węglowodorów poniżej progu', bank(2))
series(2425, ('EGR cooling valve', 'Zawór chłodzenia EGR'), ['co', 'cl', 'ch'])
one(2428, 'Exhaust gas temperature too high', 'Za wysoka temperatura spalin', bank(1))
one(2429, 'Exhaust gas temperature too high', 'Za wysoka temperatura spalin', bank(2))
SAS = ('Secondary air injection air flow/pressure sensor', 'Czujnik przepływu/ciśnienia wtórnego powietrza')
series(2430, SAS, SENSOR, bank(1))
series(2435, SAS, SENSOR, bank(2))
SAV = ('Secondary air injection switching valve', 'Zawór przełączający wtórnego powietrza')
SAP = ('Secondary air injection pump', 'Pompa wtórnego powietrza')
for n, b, stuck in ((2440, 1, 'sopen'), (2441, 1, 'sclosed'), (2442, 2, 'sopen'), (2443, 2, 'sclosed')):
    series(n, SAV, [stuck], bank(b))
for n, b, on in ((2444, 1, True), (2445, 1, False), (2446, 2, True), (2447, 2, False)):
    one(n, '%s - stuck %s' % (SAP[0], 'on' if on else 'off'),
        '%s - zablokowana w stanie %s' % (SAP[1], 'włączenia' if on else 'wyłączenia'), bank(b))
one(2448, 'Secondary air injection system - high air flow', 'Układ wtórnego powietrza - za duży przepływ', bank(1))
one(2449, 'Secondary air injection system - high air flow', 'Układ wtórnego powietrza - za duży przepływ', bank(2))
one(2450, 'EVAP system switching valve - performance problem or stuck open',
    'Zawór przełączający EVAP - nieprawidłowe działanie lub zablokowany w pozycji otwartej')
one(2451, 'EVAP system switching valve - stuck closed', 'Zawór przełączający EVAP - zablokowany w pozycji zamkniętej')
series(2452, ('Diesel particulate filter pressure sensor A', 'Czujnik ciśnienia filtra cząstek stałych (DPF) A'), SENSOR)
one(2457, 'EGR cooling system - performance problem', 'Układ chłodzenia EGR - nieprawidłowe działanie')
one(2458, 'Diesel particulate filter regeneration - duration fault', 'Regeneracja filtra DPF - nieprawidłowy czas trwania')
one(2459, 'Diesel particulate filter regeneration - frequency fault', 'Regeneracja filtra DPF - nieprawidłowa częstotliwość')
unknown(2460, 2499, AREA_EMI)

# ---- P2500 - P2599: auxiliary inputs ---------------------------------------------------
one(2500, 'Generator lamp (L terminal) - circuit low', 'Kontrolka ładowania (zacisk L) - za niskie napięcie w obwodzie')
one(2501, 'Generator lamp (L terminal) - circuit high', 'Kontrolka ładowania (zacisk L) - za wysokie napięcie w obwodzie')
one(2502, 'Charging system voltage - fault', 'Napięcie ładowania - usterka')
one(2503, 'Charging system voltage low', 'Za niskie napięcie ładowania')
one(2504, 'Charging system voltage high', 'Za wysokie napięcie ładowania')
series(2505, ('Engine control module power input signal', 'Sygnał zasilania sterownika silnika'), SENSOR)
one(2510, 'Engine control module power relay sense circuit - out of range or performance problem',
    'Obwód kontroli przekaźnika zasilania sterownika silnika - nieprawidłowe działanie')
one(2511, 'Engine control module power relay sense circuit - intermittent',
    'Obwód kontroli przekaźnika zasilania sterownika silnika - przerywany kontakt')
EDR = ('Event data recorder request circuit', 'Obwód żądania rejestratora zdarzeń')
one(2512, '%s - fault or open circuit' % EDR[0], '%s - usterka lub przerwa' % EDR[1])
one(2513, '%s - low' % EDR[0], '%s - za niskie napięcie' % EDR[1])
one(2514, '%s - high' % EDR[0], '%s - za wysokie napięcie' % EDR[1])
series(2515, ('A/C refrigerant pressure sensor B', 'Czujnik ciśnienia czynnika klimatyzacji B'), SENSOR4)
series(2519, ('A/C request A', 'Żądanie klimatyzacji A'), ['c', 'lo', 'hi'])
series(2522, ('A/C request B', 'Żądanie klimatyzacji B'), ['c', 'lo', 'hi'])
series(2525, ('Vacuum reservoir pressure sensor', 'Czujnik ciśnienia zbiornika podciśnienia'), SENSOR)
series(2530, ('Ignition switch run position', 'Stacyjka - położenie zapłon'), ['c', 'lo', 'hi'])
series(2533, ('Ignition switch run/start position', 'Stacyjka - położenie zapłon/rozruch'), ['c', 'lo', 'hi'])
series(2536, ('Ignition switch accessory position', 'Stacyjka - położenie odbiorniki'), ['c', 'lo', 'hi'])
series(2539, ('Low pressure fuel system sensor', 'Czujnik niskiego ciśnienia paliwa'), SENSOR)
series(2544, ('Torque management request input signal A', 'Sygnał wejściowy żądania momentu obrotowego A'),
       ['c', 'rp', 'lo', 'hi'])
series(2548, ('Torque management request input signal B', 'Sygnał wejściowy żądania momentu obrotowego B'),
       ['c', 'rp', 'lo', 'hi'])
series(2552, ('Throttle/fuel inhibit circuit', 'Obwód blokady przepustnicy/paliwa'), SENSOR4)
series(2556, ('Engine coolant level sensor/switch', 'Czujnik/włącznik poziomu cieczy chłodzącej'), SENSOR4)
one(2560, 'Engine coolant level low', 'Za niski poziom cieczy chłodzącej')
one(2561, 'A/C control module requested MIL on', 'Moduł klimatyzacji zażądał zapalenia kontrolki MIL')
series(2562, ('Turbocharger boost control position sensor', 'Czujnik położenia sterowania doładowaniem'), SENSOR)
series(2567, ('Direct ozone reduction catalyst temperature sensor', 'Czujnik temperatury katalizatora redukcji ozonu'), SENSOR)
series(2572, ('Direct ozone reduction catalyst deterioration sensor', 'Czujnik zużycia katalizatora redukcji ozonu'), SENSOR)
one(2577, 'Direct ozone reduction catalyst efficiency below threshold',
    'Sprawność katalizatora redukcji ozonu poniżej progu')
series(2578, ('Turbocharger speed sensor', 'Czujnik obrotów turbosprężarki'), SENSOR4)
unknown(2582, 2599, AREA_IO)

# ---- P2600 - P2699: computer and auxiliary outputs -------------------------------------
series(2600, ('Coolant pump', 'Pompa cieczy chłodzącej'), ACT)
one(2604, 'Intake air heater A - circuit out of range or performance problem',
    'Grzałka powietrza dolotowego A - obwód poza zakresem lub nieprawidłowe działanie')
one(2605, 'Intake air heater A - circuit fault or open circuit', 'Grzałka powietrza dolotowego A - usterka obwodu lub przerwa')
one(2606, 'Intake air heater B - circuit out of range or performance problem',
    'Grzałka powietrza dolotowego B - obwód poza zakresem lub nieprawidłowe działanie')
one(2607, 'Intake air heater B - circuit low', 'Grzałka powietrza dolotowego B - za niskie napięcie w obwodzie')
one(2608, 'Intake air heater B - circuit high', 'Grzałka powietrza dolotowego B - za wysokie napięcie w obwodzie')
one(2609, 'Intake air heater system - performance problem', 'Układ grzania powietrza dolotowego - nieprawidłowe działanie')
one(2610, 'Engine control module internal engine off timer - performance problem',
    'Wewnętrzny licznik czasu postoju silnika w sterowniku - nieprawidłowe działanie')
series(2611, ('A/C refrigerant distribution valve', 'Zawór rozdziału czynnika klimatyzacji'), ['co', 'cl', 'ch'])
for base, sig_en, sig_pl in ((2614, 'Camshaft position signal output', 'Wyjście sygnału położenia wałka rozrządu'),
                             (2617, 'Crankshaft position signal output', 'Wyjście sygnału położenia wału korbowego'),
                             (2620, 'Throttle position output', 'Wyjście sygnału położenia przepustnicy')):
    series(base, (sig_en, sig_pl), ['cop', 'cir_lo', 'cir_hi'])
series(2623, ('Injector control pressure regulator', 'Regulator ciśnienia sterującego wtryskiwaczy'), ['cop', 'cir_lo', 'cir_hi'])
for base, b in ((2626, 1), (2629, 2)):
    series(base, ('Oxygen sensor pumping current trim', 'Korekta prądu pompującego sondy lambda'), ['cop', 'cir_lo', 'cir_hi'],
           bs(b, 1))
series(2632, ('Fuel pump B', 'Pompa paliwa B'), ['co', 'cl', 'ch'])
one(2635, 'Fuel pump A - low flow or performance problem', 'Pompa paliwa A - za mały wydatek lub nieprawidłowe działanie')
one(2636, 'Fuel pump B - low flow or performance problem', 'Pompa paliwa B - za mały wydatek lub nieprawidłowe działanie')
series(2637, ('Torque management feedback signal A', 'Sygnał zwrotny momentu obrotowego A'), ['c', 'rp', 'lo', 'hi'])
series(2641, ('Torque management feedback signal B', 'Sygnał zwrotny momentu obrotowego B'), ['c', 'rp', 'lo', 'hi'])
for base, arm, b in ((2645, 'A', 1), (2650, 'B', 1), (2655, 'A', 2), (2660, 'B', 2)):
    comp = ('Rocker arm actuator %s' % arm, 'Siłownik dźwigienek zaworowych %s' % arm)
    one(base, '%s - control circuit fault or open circuit' % comp[0], '%s - usterka obwodu sterowania lub przerwa' % comp[1], bank(b))
    one(base + 1, '%s - performance problem or stuck off' % comp[0],
        '%s - nieprawidłowe działanie lub zablokowany w stanie wyłączenia' % comp[1], bank(b))
    one(base + 2, '%s - stuck on' % comp[0], '%s - zablokowany w stanie włączenia' % comp[1], bank(b))
    one(base + 3, '%s - control circuit low' % comp[0], '%s - za niskie napięcie w obwodzie sterowania' % comp[1], bank(b))
    one(base + 4, '%s - control circuit high' % comp[0], '%s - za wysokie napięcie w obwodzie sterowania' % comp[1], bank(b))
series(2665, ('Fuel shutoff valve B', 'Zawór odcinający paliwo B'), ['co', 'cl', 'ch'])
one(2668, 'Fuel mode indicator lamp - control circuit fault', 'Kontrolka rodzaju paliwa - usterka obwodu sterowania')
one(2669, 'Actuator supply voltage B - circuit fault or open circuit',
    'Napięcie zasilania elementów wykonawczych B - usterka obwodu lub przerwa')
one(2670, 'Actuator supply voltage B - circuit low', 'Napięcie zasilania elementów wykonawczych B - za niskie')
one(2671, 'Actuator supply voltage B - circuit high', 'Napięcie zasilania elementów wykonawczych B - za wysokie')
one(2672, 'Injection pump timing offset', 'Przesunięcie kąta wtrysku pompy wtryskowej')
one(2673, 'Injection pump timing calibration error', 'Błąd kalibracji kąta wtrysku pompy wtryskowej')
one(2674, 'Injection pump fuel calibration error', 'Błąd kalibracji dawki paliwa pompy wtryskowej')
series(2675, ('Air cleaner inlet', 'Wlot filtra powietrza'), ['co', 'cl', 'ch'])
unknown(2678, 2699, AREA_IO)

# ---- P2700 - P2795: transmission --------------------------------------------------------
for n, el in zip(range(2700, 2706), 'ABCDEF'):
    one(n, 'Transmission friction element %s - apply time out of range or performance problem' % el,
        'Element cierny skrzyni biegów %s - nieprawidłowy czas załączania' % el)
solenoid(2706, SS, 'F')
one(2711, 'Unexpected mechanical gear disengagement', 'Nieoczekiwane mechaniczne wyłączenie biegu')
one(2712, 'Hydraulic power unit leakage', 'Nieszczelność zespołu hydraulicznego')
for base, s in ((2713, 'D'), (2722, 'E'), (2731, 'F')):
    solenoid(base, PCS, s)
    series(base + 5, (PCS[0] % s, PCS[1] % s), ACT)
series(2740, ('Transmission fluid temperature sensor B', 'Czujnik temperatury oleju skrzyni biegów B'), SENSOR)
series(2745, ('Intermediate shaft speed sensor B', 'Czujnik prędkości wałka pośredniego B'), SPEED)
series(2749, ('Intermediate shaft speed sensor C', 'Czujnik prędkości wałka pośredniego C'), SPEED)
series(2753, ('Transmission fluid cooler', 'Chłodnica oleju skrzyni biegów'), ['co', 'cl', 'ch'])
TCCP = ('Torque converter clutch pressure control solenoid', 'Elektrozawór regulacji ciśnienia sprzęgła blokującego przemiennika')
series(2756, TCCP, SOLENOID)
series(2761, TCCP, ['co', 'crp', 'ch', 'cl'])
series(2765, ('Input or turbine speed sensor B', 'Czujnik prędkości wałka wejściowego lub turbiny B'), SPEED)
one(2769, '%s - circuit low' % TCC[0], '%s - za niskie napięcie w obwodzie' % TCC[1])
one(2770, '%s - circuit high' % TCC[0], '%s - za wysokie napięcie w obwodzie' % TCC[1])
series(2771, ('Four wheel drive (4WD) low range switch', 'Przełącznik reduktora napędu 4x4'), SENSOR4)
series(2775, ('Upshift switch', 'Przełącznik zmiany biegu w górę'), ['rp', 'lo', 'hi', 'in'])
series(2779, ('Downshift switch', 'Przełącznik zmiany biegu w dół'), ['rp', 'lo', 'hi', 'in'])
one(2783, 'Torque converter temperature too high', 'Za wysoka temperatura przemiennika momentu')
one(2784, 'Input or turbine speed sensors A and B do not agree',
    'Brak zgodności czujników prędkości wałka wejściowego lub turbiny A i B')
one(2785, 'Clutch actuator temperature too high', 'Za wysoka temperatura siłownika sprzęgła')
one(2786, 'Gear shift actuator temperature too high', 'Za wysoka temperatura siłownika zmiany biegów')
one(2787, 'Clutch temperature too high', 'Za wysoka temperatura sprzęgła')
one(2788, 'Automated manual transmission - adaptive learning at limit',
    'Zautomatyzowana skrzynia manualna - adaptacja osiągnęła granicę')
one(2789, 'Clutch adaptive learning at limit', 'Adaptacja sprzęgła osiągnęła granicę')
series(2790, ('Gate select direction', 'Kierunek wyboru ścieżki biegów'), ['c', 'lo', 'hi'])
series(2793, ('Gear shift direction', 'Kierunek zmiany biegów'), ['c', 'lo', 'hi'])

# ---- P3400 - P3497: cylinder deactivation -------------------------------------------------
one(3400, 'Cylinder deactivation system - fault', 'Układ wyłączania cylindrów - usterka', bank(1))
for c in range(1, 13):
    base = 3401 + 8 * (c - 1)
    q = ('Cylinder %d' % c, 'cylinder %d' % c)
    for off, (en, pl) in enumerate((('Cylinder deactivation / intake valve control', 'Wyłączanie cylindra / sterowanie zaworem dolotowym'),
                                    ('Exhaust valve control', 'Sterowanie zaworem wydechowym'))):
        one(base + 4 * off, '%s - circuit fault or open circuit' % en, '%s - usterka obwodu lub przerwa' % pl, q)
        one(base + 4 * off + 1, '%s - performance problem' % en, '%s - nieprawidłowe działanie' % pl, q)
        one(base + 4 * off + 2, '%s - circuit low' % en, '%s - za niskie napięcie w obwodzie' % pl, q)
        one(base + 4 * off + 3, '%s - circuit high' % en, '%s - za wysokie napięcie w obwodzie' % pl, q)
one(3497, 'Cylinder deactivation system - fault', 'Układ wyłączania cylindrów - usterka', bank(2))

# ---- U0001 - U0099: network buses ---------------------------------------------------------
BUS_FAULTS = [
    ('fault', 'usterka'),
    ('performance problem', 'nieprawidłowe działanie'),
    ('(+) line open', 'przewód (+) - przerwa'),
    ('(+) line low', 'przewód (+) - za niskie napięcie'),
    ('(+) line high', 'przewód (+) - za wysokie napięcie'),
    ('(-) line open', 'przewód (-) - przerwa'),
    ('(-) line low', 'przewód (-) - za niskie napięcie'),
    ('(-) line high', 'przewód (-) - za wysokie napięcie'),
    ('(-) line shorted to (+) line', 'przewód (-) zwarty z przewodem (+)'),
]
for base, bus in ((1, ('High speed CAN communication bus', 'Szybka magistrala komunikacyjna CAN')),
                  (10, ('Medium speed CAN communication bus', 'Magistrala komunikacyjna CAN średniej prędkości')),
                  (19, ('Low speed CAN communication bus', 'Wolna magistrala komunikacyjna CAN')),
                  (28, ('Vehicle communication bus A', 'Magistrala komunikacyjna pojazdu A')),
                  (37, ('Vehicle communication bus B', 'Magistrala komunikacyjna pojazdu B')),
                  (46, ('Vehicle communication bus C', 'Magistrala komunikacyjna pojazdu C')),
                  (55, ('Vehicle communication bus D', 'Magistrala komunikacyjna pojazdu D')),
                  (64, ('Vehicle communication bus E', 'Magistrala komunikacyjna pojazdu E'))):
    for i, (en, pl) in enumerate(BUS_FAULTS):
        one(base + i, '%s - %s' % (bus[0], en), '%s - %s' % (bus[1], pl), letter=u)
for n, b in zip(range(73, 78), 'ABCDE'):
    one(n, 'Control module communication bus %s off' % b, 'Magistrala komunikacyjna %s modułów sterujących wyłączona' % b,
        letter=u)
unknown(78, 99, AREA_NET, letter=u)

# ---- U0100 - U0299: lost communication ---------------------------------------------------
MODULES = {
    100: ('engine control module A', 'sterownikiem silnika A'),
    101: ('transmission control module', 'sterownikiem skrzyni biegów'),
    102: ('transfer case control module', 'modułem sterowania skrzynią rozdzielczą'),
    103: ('gear shift control module', 'modułem zmiany biegów'),
    104: ('cruise control module', 'modułem tempomatu'),
    105: ('fuel injector control module', 'modułem sterowania wtryskiwaczami'),
    106: ('glow plug control module', 'modułem sterowania świecami żarowymi'),
    107: ('throttle actuator control module', 'modułem sterowania przepustnicą'),
    108: ('alternative fuel control module', 'sterownikiem paliwa alternatywnego'),
    109: ('fuel pump control module', 'modułem sterowania pompą paliwa'),
    110: ('drive motor control module A', 'modułem sterowania silnikiem napędowym A'),
    111: ('battery energy control module A', 'modułem zarządzania energią akumulatora A'),
    112: ('battery energy control module B', 'modułem zarządzania energią akumulatora B'),
    113: ('emissions critical control information', 'źródłem danych krytycznych dla emisji'),
    114: ('four-wheel drive clutch control module', 'modułem sterowania sprzęgłem napędu 4x4'),
    115: ('engine control module B', 'sterownikiem silnika B'),
    121: ('anti-lock brake system (ABS) control module', 'modułem ABS'),
    122: ('vehicle dynamics control module', 'modułem stabilizacji toru jazdy'),
    123: ('yaw rate sensor module', 'modułem czujnika prędkości odchylenia'),
    124: ('lateral acceleration sensor module', 'modułem czujnika przyspieszenia poprzecznego'),
    125: ('multi-axis acceleration sensor module', 'modułem czujnika przyspieszeń wieloosiowego'),
    126: ('steering angle sensor module', 'modułem czujnika kąta skrętu kierownicy'),
    127: ('tyre pressure monitor module', 'modułem kontroli ciśnienia w oponach'),
    128: ('park brake control module', 'modułem hamulca postojowego'),
    129: ('brake system control module', 'modułem sterowania układem hamulcowym'),
    130: ('steering effort control module', 'modułem sterowania siłą wspomagania kierownicy'),
    131: ('power steering control module', 'modułem wspomagania kierownicy'),
    132: ('ride level control module', 'modułem regulacji poziomu zawieszenia'),
    140: ('body control module', 'modułem elektroniki nadwozia (BCM)'),
    141: ('body control module A', 'modułem elektroniki nadwozia A'),
    142: ('body control module B', 'modułem elektroniki nadwozia B'),
    143: ('body control module C', 'modułem elektroniki nadwozia C'),
    144: ('body control module D', 'modułem elektroniki nadwozia D'),
    145: ('body control module E', 'modułem elektroniki nadwozia E'),
    146: ('gateway A', 'bramką sieciową A'),
    147: ('gateway B', 'bramką sieciową B'),
    148: ('gateway C', 'bramką sieciową C'),
    149: ('gateway D', 'bramką sieciową D'),
    150: ('gateway E', 'bramką sieciową E'),
    151: ('restraints control module', 'modułem poduszek powietrznych'),
    152: ('side restraints control module left', 'modułem bocznych poduszek powietrznych lewym'),
    153: ('side restraints control module right', 'modułem bocznych poduszek powietrznych prawym'),
    154: ('restraints occupant classification system module', 'modułem klasyfikacji pasażera'),
    155: ('instrument panel cluster control module', 'modułem zestawu wskaźników'),
    156: ('information centre A', 'centrum informacyjnym A'),
    157: ('information centre B', 'centrum informacyjnym B'),
    158: ('head up display', 'wyświetlaczem przeziernym (HUD)'),
    159: ('parking assist control module A', 'modułem wspomagania parkowania A'),
    160: ('audible alert control module', 'modułem sygnałów dźwiękowych'),
    161: ('compass module', 'modułem kompasu'),
    162: ('navigation display module', 'wyświetlaczem nawigacji'),
    163: ('navigation control module', 'modułem nawigacji'),
    164: ('HVAC control module', 'modułem klimatyzacji i ogrzewania'),
    165: ('rear HVAC control module', 'tylnym modułem klimatyzacji i ogrzewania'),
    166: ('auxiliary heater control module', 'modułem ogrzewania dodatkowego'),
    167: ('vehicle immobilizer control module', 'modułem immobilizera'),
    168: ('vehicle security control module', 'modułem zabezpieczenia pojazdu'),
    169: ('sunroof control module', 'modułem szyberdachu'),
    180: ('automatic lighting control module', 'modułem automatycznego oświetlenia'),
    181: ('headlamp levelling control module', 'modułem poziomowania reflektorów'),
    182: ('front lighting control module', 'modułem oświetlenia przedniego'),
    183: ('rear lighting control module', 'modułem oświetlenia tylnego'),
    184: ('radio', 'radiem'),
    185: ('antenna control module', 'modułem anteny'),
    186: ('audio amplifier', 'wzmacniaczem audio'),
    187: ('digital disc player/changer module A', 'odtwarzaczem/zmieniarką płyt A'),
    188: ('digital disc player/changer module B', 'odtwarzaczem/zmieniarką płyt B'),
    189: ('digital disc player/changer module C', 'odtwarzaczem/zmieniarką płyt C'),
    190: ('digital disc player/changer module D', 'odtwarzaczem/zmieniarką płyt D'),
    191: ('television', 'modułem telewizji'),
    192: ('personal computer', 'komputerem pokładowym PC'),
    193: ('digital audio control module A', 'cyfrowym modułem audio A'),
    194: ('digital audio control module B', 'cyfrowym modułem audio B'),
    195: ('subscription entertainment receiver module', 'odbiornikiem radia abonamentowego'),
    196: ('rear seat entertainment control module', 'modułem rozrywki dla tylnych pasażerów'),
    197: ('telephone control module', 'modułem telefonu'),
    198: ('telematic control module', 'modułem telematyki'),
    206: ('folding top control module', 'modułem składanego dachu'),
    207: ('moveable roof control module', 'modułem ruchomego dachu'),
    212: ('steering column control module', 'modułem kolumny kierownicy'),
    213: ('mirror control module', 'modułem lusterek'),
    214: ('remote function actuation module', 'modułem zdalnego sterowania funkcjami'),
    229: ('heated steering wheel module', 'modułem podgrzewania kierownicy'),
    230: ('rear gate module', 'modułem klapy tylnej'),
    231: ('rain sensing module', 'modułem czujnika deszczu'),
    232: ('side obstacle detection control module left', 'lewym modułem wykrywania przeszkód z boku'),
    233: ('side obstacle detection control module right', 'prawym modułem wykrywania przeszkód z boku'),
    234: ('convenience recall module', 'modułem pamięci ustawień'),
    235: ('cruise control front distance range sensor', 'przednim czujnikiem odległości tempomatu'),
}
for n, letter_ in zip(range(170, 180), 'ABCDEFGHIJ'):
    MODULES[n] = ('restraints system sensor %s' % letter_, 'czujnikiem układu poduszek powietrznych %s' % letter_)
for n, letter_ in zip(range(199, 206), 'ABCDEFG'):
    MODULES[n] = ('door control module %s' % letter_, 'modułem drzwi %s' % letter_)
for n, letter_ in zip(range(208, 212), 'ABCD'):
    MODULES[n] = ('seat control module %s' % letter_, 'modułem fotela %s' % letter_)
for n, letter_ in zip(range(215, 222), 'ABCDEFG'):
    MODULES[n] = ('door switch %s' % letter_, 'włącznikiem drzwi %s' % letter_)
for n, letter_ in zip(range(222, 229), 'ABCDEFG'):
    MODULES[n] = ('door window motor %s' % letter_, 'silnikiem szyby drzwi %s' % letter_)
for n in range(100, 300):
    if n in MODULES:
        one(n, 'Lost communication with %s' % MODULES[n][0], 'Utrata komunikacji %s' % z(MODULES[n][1]), letter=u)
    else:
        unknown(n, n, AREA_LOST, letter=u)

# ---- U0300 - U0431: software incompatibility, invalid data ---------------------------------
# The same modules, in the order both blocks list them.
LISTED = [
    ('engine control module A', 'sterownikiem silnika A', 'sterownika silnika A'),
    ('transmission control module', 'sterownikiem skrzyni biegów', 'sterownika skrzyni biegów'),
    ('transfer case control module', 'modułem sterowania skrzynią rozdzielczą', 'modułu sterowania skrzynią rozdzielczą'),
    ('gear shift control module A', 'modułem zmiany biegów A', 'modułu zmiany biegów A'),
    ('cruise control module', 'modułem tempomatu', 'modułu tempomatu'),
    ('fuel injector control module', 'modułem sterowania wtryskiwaczami', 'modułu sterowania wtryskiwaczami'),
    ('glow plug control module', 'modułem sterowania świecami żarowymi', 'modułu sterowania świecami żarowymi'),
    ('throttle actuator control module', 'modułem sterowania przepustnicą', 'modułu sterowania przepustnicą'),
    ('alternative fuel control module', 'sterownikiem paliwa alternatywnego', 'sterownika paliwa alternatywnego'),
    ('fuel pump control module', 'modułem sterowania pompą paliwa', 'modułu sterowania pompą paliwa'),
    ('drive motor control module A', 'modułem sterowania silnikiem napędowym A', 'modułu sterowania silnikiem napędowym A'),
    ('battery energy control module A', 'modułem zarządzania energią akumulatora A', 'modułu zarządzania energią akumulatora A'),
    ('battery energy control module B', 'modułem zarządzania energią akumulatora B', 'modułu zarządzania energią akumulatora B'),
    ('four-wheel drive clutch control module', 'modułem sterowania sprzęgłem napędu 4x4', 'modułu sterowania sprzęgłem napędu 4x4'),
    ('anti-lock brake system (ABS) control module', 'modułem ABS', 'modułu ABS'),
    ('vehicle dynamics control module', 'modułem stabilizacji toru jazdy', 'modułu stabilizacji toru jazdy'),
    ('park brake control module', 'modułem hamulca postojowego', 'modułu hamulca postojowego'),
    ('brake system control module', 'modułem sterowania układem hamulcowym', 'modułu sterowania układem hamulcowym'),
    ('steering effort control module', 'modułem sterowania siłą wspomagania kierownicy', 'modułu sterowania siłą wspomagania kierownicy'),
    ('power steering control module', 'modułem wspomagania kierownicy', 'modułu wspomagania kierownicy'),
    ('ride level control module', 'modułem regulacji poziomu zawieszenia', 'modułu regulacji poziomu zawieszenia'),
    ('body control module', 'modułem elektroniki nadwozia (BCM)', 'modułu elektroniki nadwozia (BCM)'),
    ('instrument panel control module', 'modułem zestawu wskaźników', 'modułu zestawu wskaźników'),
    ('HVAC control module', 'modułem klimatyzacji i ogrzewania', 'modułu klimatyzacji i ogrzewania'),
    ('auxiliary heater control module', 'modułem ogrzewania dodatkowego', 'modułu ogrzewania dodatkowego'),
    ('vehicle immobilizer control module', 'modułem immobilizera', 'modułu immobilizera'),
    ('vehicle security control module', 'modułem zabezpieczenia pojazdu', 'modułu zabezpieczenia pojazdu'),
    ('steering angle sensor module', 'modułem czujnika kąta skrętu kierownicy', 'modułu czujnika kąta skrętu kierownicy'),
    ('steering column control module', 'modułem kolumny kierownicy', 'modułu kolumny kierownicy'),
    ('tyre pressure monitor module', 'modułem kontroli ciśnienia w oponach', 'modułu kontroli ciśnienia w oponach'),
    ('body control module A', 'modułem elektroniki nadwozia A', 'modułu elektroniki nadwozia A'),
]
one(300, 'Internal control module software incompatibility', 'Wewnętrzna niezgodność oprogramowania modułu sterującego',
    letter=u)
for i, m in enumerate(LISTED):
    one(301 + i, 'Software incompatibility with %s' % m[0], 'Niezgodność oprogramowania %s' % z(m[1]), letter=u)
unknown(301 + len(LISTED), 399, AREA_SW, letter=u)
one(400, 'Invalid data received', 'Odebrano nieprawidłowe dane', letter=u)
for i, m in enumerate(LISTED):
    one(401 + i, 'Invalid data received from %s' % m[0], 'Nieprawidłowe dane odebrane %s' % z(m[2]), letter=u)

# ---- the ranges the window needs, and the files ------------------------------------------
RANGES = [('P', 1, 999), ('P', 2000, 2795), ('P', 3400, 3497), ('U', 1, 431)]


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
    missing = []
    for letter_, first, last in RANGES:
        for n in range(first, last + 1):
            if '%s%04d' % (letter_, n) not in CODES:
                missing.append('%s%04d' % (letter_, n))
    extra = [c for c in CODES if not any(c[0] == l and f <= int(c[1:]) <= t for l, f, t in RANGES)]
    if missing or extra:
        raise SystemExit('missing %s extra %s' % (missing[:20], extra[:20]))
    order = sorted(CODES, key=lambda c: ('PCBU'.index(c[0]), int(c[1:])))
    en_lines, pl_lines = [], []
    for code in order:
        en, pl, q = CODES[code]
        for text in (en, pl) + (q or ()):
            if ';' in text or "'" in text or '\n' in text:
                raise SystemExit('bad character in ' + code)
        if en == pl:
            raise SystemExit('not translated: ' + code)
        if q:
            en_lines.append("'%s';'%s';'%s'" % (code, en, q[0]))
            pl_lines.append("'%s';'%s';'%s'" % (code, pl, q[1]))
        else:
            en_lines.append("'%s';'%s';" % (code, en))
            pl_lines.append("'%s';'%s';" % (code, pl))
    out = os.path.join(root, 'src', 'ui', 'obd')
    with open(os.path.join(out, 'kodyOBD_en.txt'), 'wb') as f:
        f.write(('\r\n'.join(en_lines) + '\r\n').encode('ascii'))
    with open(os.path.join(out, 'kodyOBD_pl.txt'), 'wb') as f:
        f.write(('\r\n'.join(pl_lines) + '\r\n').encode('cp1250'))
    print('%d codes, %d with a qualifier' % (len(order), sum(1 for c in order if CODES[c][2])))


if __name__ == '__main__':
    main()
