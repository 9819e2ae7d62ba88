// Writes reference-table.tsv: the schedule that ts-fsrs 5.4.2 gives to fixed
// sequences of answers, with the settings Quelvana's review uses (the default
// FSRS-6 weights, desired retention 0.9, no random spread, no steps within a
// day). Run from this folder after `npm install ts-fsrs@5.4.2`:
//     node make-table.mjs > reference-table.tsv
import { createEmptyCard, fsrs, Rating } from 'ts-fsrs';

const scheduler = fsrs({ request_retention: 0.9, enable_fuzz: false, enable_short_term: false });
const names = { [Rating.Again]: 'AGAIN', [Rating.Hard]: 'HARD', [Rating.Good]: 'GOOD', [Rating.Easy]: 'EASY' };
const dayMs = 24 * 60 * 60 * 1000;

// A small generator of our own, so that the table is the same on every run.
let seed = 20260104;
function next(range) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return Math.floor(((seed >>> 8) / 16777216) * range);
}

// When the next answer comes, measured against the interval just given.
const timings = {
    sameDay: (interval) => 7 * 60 * 1000,
    early: (interval) => Math.max(1, Math.floor(interval / 2)) * dayMs - 3 * 60 * 60 * 1000,
    onTime: (interval) => interval * dayMs + 25 * 60 * 1000,
    late: (interval) => (interval * 3 + 2) * dayMs + 5 * 60 * 60 * 1000,
    // Just across midnight, universal time: a day has passed by the calendar.
    acrossMidnight: (interval) => 0,
};

function play(id, start, steps) {
    let card = createEmptyCard(start);
    let now = start;
    let interval = 0;
    const lines = [];
    for (const [grade, timing] of steps) {
        if (timing === 'acrossMidnight') {
            const midnight = Math.floor(now.getTime() / dayMs + 1) * dayMs;
            now = new Date(midnight + 2 * 60 * 1000);
        } else if (lines.length > 0) {
            now = new Date(now.getTime() + timings[timing](interval));
        }
        const result = scheduler.next(card, now, grade);
        card = result.card;
        interval = card.scheduled_days;
        lines.push([id, now.toISOString(), names[grade], interval, card.stability, card.difficulty].join('\t'));
    }
    return lines;
}

const G = Rating;
const fixed = [
    ['all-good', Array(10).fill([G.Good, 'onTime'])],
    ['all-again', Array(8).fill([G.Again, 'onTime'])],
    ['all-easy', Array(8).fill([G.Easy, 'onTime'])],
    ['all-hard', Array(8).fill([G.Hard, 'onTime'])],
    ['good-then-lapse', [[G.Good, 'onTime'], [G.Good, 'onTime'], [G.Good, 'onTime'], [G.Again, 'onTime'],
        [G.Good, 'onTime'], [G.Good, 'onTime']]],
    ['early-reviews', [[G.Good, 'onTime'], [G.Good, 'early'], [G.Good, 'early'], [G.Again, 'early'],
        [G.Good, 'early'], [G.Easy, 'early']]],
    ['late-reviews', [[G.Good, 'onTime'], [G.Good, 'late'], [G.Good, 'late'], [G.Again, 'late'],
        [G.Hard, 'late'], [G.Good, 'late']]],
    ['same-day', [[G.Again, 'onTime'], [G.Again, 'sameDay'], [G.Good, 'sameDay'], [G.Good, 'onTime'],
        [G.Good, 'sameDay'], [G.Again, 'sameDay']]],
    ['across-midnight', [[G.Good, 'onTime'], [G.Good, 'acrossMidnight'], [G.Again, 'acrossMidnight'],
        [G.Good, 'acrossMidnight'], [G.Easy, 'onTime']]],
    ['pass-fail-only', [[G.Hard, 'onTime'], [G.Good, 'onTime'], [G.Again, 'early'], [G.Good, 'late'],
        [G.Good, 'onTime'], [G.Again, 'onTime'], [G.Good, 'onTime']]],
];

const out = ['# sequence\ttime\tanswer\tinterval-days\tstability\tdifficulty'];
fixed.forEach(([id, steps], i) => {
    out.push(...play(id, new Date(Date.UTC(2026, 0, 5 + i, 9, 30)), steps));
});
const grades = [G.Again, G.Hard, G.Good, G.Easy];
const timingNames = Object.keys(timings);
for (let i = 0; i < 20; ++i) {
    const steps = [];
    const length = 5 + next(12);
    for (let step = 0; step < length; ++step)
        steps.push([grades[next(4)], timingNames[next(timingNames.length)]]);
    const start = new Date(Date.UTC(2026, 1, 1 + next(200), next(24), next(60), next(60)));
    out.push(...play(`mixed-${String(i + 1).padStart(2, '0')}`, start, steps));
}
console.log(out.join('\n'));
