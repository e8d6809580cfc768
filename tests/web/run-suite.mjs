// Runs one suite of the page's tests by name:
//   node run-suite.mjs SUITE --site FOLDER --cli PROGRAM --chart-lines PROGRAM
import { suiteName } from './harness.mjs';

const suites = ['figures', 'refusals', 'accessibility', 'offline', 'own-rotors', 'layout', 'print', 'chart', 'server', 'stored-rotors', 'forms', 'phone', 'rotor-log'];
if (!suites.includes(suiteName)) {
    console.error(`run-suite: no suite named "${suiteName}" (${suites.join(', ')})`);
    process.exit(2);
}
await import(`./${suiteName}.mjs`);
